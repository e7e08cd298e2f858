# The source folders, lowest first: a folder includes only from itself and the folders before
# it. src/ and tests/ both walk this one list (a folder without a CMakeLists.txt is skipped).
set(VELMORA_FOLDERS
  # core: no Qt Widgets
  platform geometry text regex runtime market context dates web news plotting archive
  archive_upkeep equity charts capture extraction analysis trades portfolio web_agents app
  # windows
  ui/common ui/market ui/archive ui/capture ui/news ui/charts ui/analysis ui/trades ui/portfolio
  ui/web_agents ui/app)
