// The rule of outside files, read from the source tree: in the folders whose code takes a
// user's or the web's files (the capture, the archive's formats and their upkeep, the
// extraction, the news, the web and its agents, the windows), a file is read as program text
// through read_outside_file, never by a raw whole-file reader. A raw read there is allowed
// only where it is listed below with the program's own format it reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const outside_file_folders[] = {"capture", "archive",    "archive_upkeep", "extraction",
                                            "news",    "web",        "web_agents",     "ui"};

// The raw readers: the whole-file readers of text/file_text.h, text/text_tables.h and
// platform/files.h, and the standard, Qt and system ways of reading a file (a stream that reads,
// a descriptor opened for reading, with or without writing).
const std::regex& raw_reader()
{
    static const std::regex reader(
        R"(\b(load_file_bytes|with_file_bytes|read_file_to_string|append_file_to_string|)"
        R"(append_file_via_string_list|read_file_lines|read_words_from_file|read_string_matrix|)"
        R"(read_file_and_state)\s*\(|)"
        R"(std::(basic_|w)?i?fstream\b|\bQTextStream\b|\.readAll\s*\(|\bfopen\s*\(|)"
        R"(\bO_RDONLY\b|\bO_RDWR\b)");
    return reader;
}

// Each file allowed a raw read (relative to src), with the readers it may use and what it reads.
const std::map<std::string, std::set<std::string>>& internal_readers()
{
    static const std::map<std::string, std::set<std::string>> allowed = {
        // Export requests and the claim files the page exporter locks and reads, and /proc.
        {"capture/page_exporter.cpp", {"read_file_to_string", "O_RDWR"}},
        // Its own page script, compared before it is written again.
        {"capture/decoder_control.cpp", {"load_file_bytes"}},
        // The installation's price hints.
        {"capture/price_hint.cpp", {"append_file_to_string"}},
        // The saved data sources.
        {"capture/data_reader.cpp", {"append_file_to_string"}},
        // The installation's proxy list.
        {"capture/proxy_server.cpp", {"read_words_from_file"}},
        // Day files, news day files, instrument files, end-of-day and time-series files of the
        // archive.
        {"archive/day_file.cpp", {"with_file_bytes", "load_file_bytes", "O_RDONLY", "O_RDWR"}},
        {"archive/news_file.cpp", {"load_file_bytes"}},
        {"archive/eod_file.cpp", {"with_file_bytes"}},
        {"archive/time_series_file.cpp", {"with_file_bytes"}},
        // The marks of the demo's ticks beside a day file.
        {"archive/simulated_ticks_file.cpp", {"with_file_bytes"}},
        {"archive_upkeep/tick_filters.cpp", {"with_file_bytes"}},
        // The news corrections capture put off, which it keeps for the next run.
        {"extraction/put_off_corrections.cpp", {"load_file_bytes"}},
        // Each price source's last price of each share, which capture keeps for the next run.
        {"extraction/found_tick.cpp", {"load_file_bytes"}},
        {"archive_upkeep/instrument_files.cpp", {"with_file_bytes"}},
        {"archive_upkeep/level_deletion.cpp", {"with_file_bytes"}},
        {"archive_upkeep/eod_rebuild.cpp", {"read_string_matrix"}},
        {"archive_upkeep/stock_creation.cpp", {"read_string_matrix"}},
        {"archive_upkeep/empty_files.cpp", {"read_string_matrix"}},
        {"archive_upkeep/csv_eod_writes.cpp", {"load_file_bytes"}},
        // The file Save to File has just written, shown as written.
        {"archive_upkeep/eod_import.cpp", {"append_file_to_string"}},
        // A history in pieces, only when its bytes read line by line as the decoder reads them
        // whole (else through read_outside_file).
        {"archive_upkeep/csv_line_feed.cpp", {"O_RDONLY"}},
        // The installation's model, source list and term lists; the archive's news files.
        {"news/mfi_scale.cpp", {"std::ifstream"}},
        {"news/market_summary.cpp", {"read_words_from_file"}},
        {"news/concept_lists.cpp", {"read_file_lines", "with_file_bytes"}},
        // The installation's endpoints; the archive's end-of-day files; the help pages and the
        // archive's news files.
        {"web_agents/endpoints.cpp", {"append_file_to_string"}},
        {"web_agents/batch_downloader.cpp", {"append_file_to_string"}},
        {"web_agents/local_search.cpp", {"append_file_to_string"}},
        // The printer's own PDF; /proc.
        {"ui/common/printer.cpp", {"readAll"}},
        {"ui/common/error_handler.cpp", {"std::ifstream"}},
        // The installation's help page.
        {"ui/portfolio/trade_creator_window.cpp", {"append_file_to_string"}},
    };
    return allowed;
}

// The reader a match names, as the list names it.
std::string reader_of(const std::smatch& m)
{
    if (m[1].matched)
        return m[1];
    const std::string text = m[0];
    if (text.find("readAll") != std::string::npos)
        return "readAll";
    if (text.find("fopen") != std::string::npos)
        return "fopen";
    return text;
}

struct raw_read {
    std::string file;
    int line = 0;
    std::string reader;
};

// The raw readers a line of source names, its comment left out.
std::vector<std::string> readers_in_line(std::string text)
{
    if (const auto comment = text.find("//"); comment != std::string::npos)
        text.erase(comment);
    std::vector<std::string> readers;
    const std::sregex_iterator end;
    for (std::sregex_iterator m(text.begin(), text.end(), raw_reader()); m != end; ++m)
        readers.push_back(reader_of(*m));
    return readers;
}

std::vector<raw_read> raw_reads()
{
    const fs::path src = fs::path(VELMORA_SOURCE_DIR) / "src";
    std::vector<raw_read> reads;
    for (const char* folder : outside_file_folders) {
        for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            const std::string file = fs::relative(entry.path(), src).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            int number = 0;
            while (std::getline(in, text)) {
                ++number;
                for (std::string& reader : readers_in_line(text))
                    reads.push_back({file, number, std::move(reader)});
            }
        }
    }
    return reads;
}

// Every way of reading a file is seen, whatever stream, descriptor or helper it takes; writing
// alone, the one reader and comments are not reads.
TEST(OutsideFileRule, EveryWayOfReadingAFileIsSeen)
{
    const struct {
        const char* line;
        std::vector<std::string> readers;
    } rows[] = {
        {"std::ifstream in(path, std::ios::binary);", {"std::ifstream"}},
        {"std::fstream file(path, std::ios::in | std::ios::out);", {"std::fstream"}},
        {"std::wifstream in(path);", {"std::wifstream"}},
        {"std::basic_ifstream<char> in(path);", {"std::basic_ifstream"}},
        {"QTextStream in(&file);", {"QTextStream"}},
        {"const QByteArray bytes = file.readAll();", {"readAll"}},
        {"std::FILE* f = fopen(path.c_str(), \"rb\");", {"fopen"}},
        {"const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);", {"O_RDONLY"}},
        {"fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);", {"O_RDWR"}},
        {"if (!load_file_bytes(path, bytes) || !append_file_to_string(text, other))",
         {"load_file_bytes", "append_file_to_string"}},
        {"auto table = read_string_matrix (path);", {"read_string_matrix"}},
        {"platform::read_file_and_state(path, bytes, state)", {"read_file_and_state"}},
        {"std::ofstream out(path, std::ios::binary);", {}},
        {"const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT);", {}},
        {"const outside_file read = read_outside_file(path);", {}},
        {"x = 1;  // once read by std::ifstream and QTextStream", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(readers_in_line(row.line), row.readers) << row.line;
}

TEST(OutsideFileRule, OutsideFilesAreReadOnlyThroughTheOneReader)
{
    const std::vector<raw_read> reads = raw_reads();
    ASSERT_GT(reads.size(), 20u) << "the sources under src were not found";
    std::string faults;
    std::set<std::string> used;
    for (const raw_read& read : reads) {
        const auto allowed = internal_readers().find(read.file);
        if (allowed != internal_readers().end() && allowed->second.count(read.reader) != 0) {
            used.insert(read.file);
            continue;
        }
        faults += "\n  " + read.file + ":" + std::to_string(read.line) + " reads a file by " +
                  read.reader + ": an outside file is read by read_outside_file";
    }
    EXPECT_EQ(faults, "");
    // A listed reader that is gone leaves no permission behind.
    for (const auto& [file, readers] : internal_readers())
        EXPECT_EQ(used.count(file), 1u) << file << " is listed but reads no file raw";
}

} // namespace
