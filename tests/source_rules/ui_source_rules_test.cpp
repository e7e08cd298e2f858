// Rules the sources under src/ui keep, read from the source tree. The modal box's: a dialog
// runs modally only through run_modal_dialog, a static box (QMessageBox, QFileDialog,
// QInputDialog functions) only in platform::qt_dialogs, through run_modal_box, and no code
// places a modal_box_scope by hand. The program text's: it becomes Qt text and back only
// through the Windows-1252 codec (platform/text_codec.h), never as UTF-8 or Latin-1. A grid's
// pop-up menu opens only through connect_grid_popup (ui/common/grid_popup.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct source_line {
    std::string file;  // relative to src/ui
    int number = 0;
    std::string text;  // without a trailing // comment
};

std::vector<source_line> read_ui_source_lines()
{
    const fs::path root = fs::path(VELMORA_SOURCE_DIR) / "src" / "ui";
    std::vector<source_line> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            if (const auto comment = text.find("//"); comment != std::string::npos)
                text.erase(comment);
            lines.push_back({fs::relative(entry.path(), root).generic_string(), number, text});
        }
    }
    return lines;
}

// The lines of src/ui, read once for every rule.
const std::vector<source_line>& ui_source_lines()
{
    static const std::vector<source_line> lines = read_ui_source_lines();
    return lines;
}

// The names a file declares as QEventLoop: their exec() runs no dialog.
std::set<std::string> event_loops_of(const std::vector<source_line>& lines, const std::string& file)
{
    static const std::regex declared(R"(QEventLoop\s+(\w+))");
    std::set<std::string> names;
    for (const source_line& line : lines) {
        std::smatch m;
        if (line.file == file && std::regex_search(line.text, m, declared))
            names.insert(m[1]);
    }
    return names;
}

// Every exec() call of one file that is not a QEventLoop's, found across line ends: `d.exec()`,
// `d->exec()`, `(*d).exec()`, `QMessageBox(...).exec()`, and a call whose `.exec()` stands on
// the next line. The lines of the file as source_line, in order.
std::vector<source_line> exec_calls_in(const std::vector<source_line>& file_lines,
                                       const std::set<std::string>& event_loops)
{
    std::string text;
    std::vector<std::size_t> line_starts;
    for (const source_line& line : file_lines) {
        line_starts.push_back(text.size());
        text += line.text;
        text += '\n';
    }
    static const std::regex exec_call(R"((\.|->)\s*exec\s*\()");
    std::vector<source_line> calls;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), exec_call);
         it != std::sregex_iterator(); ++it) {
        const auto at = static_cast<std::size_t>(it->position());
        std::size_t end = at;
        while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
            --end;
        std::size_t begin = end;
        while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) ||
                             text[begin - 1] == '_'))
            --begin;
        if (begin < end && event_loops.count(text.substr(begin, end - begin)) != 0)
            continue;
        const auto line = static_cast<std::size_t>(
            std::upper_bound(line_starts.begin(), line_starts.end(), at) - line_starts.begin() - 1);
        calls.push_back(file_lines[line]);
    }
    return calls;
}

std::string where(const source_line& line)
{
    return "src/ui/" + line.file + ":" + std::to_string(line.number) + ": " + line.text;
}

std::string listed(const std::vector<std::string>& faults)
{
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << fault << "\n";
    return all.str();
}

TEST(ModalDialogRule, EveryDialogAndBoxRunsThroughTheOneFunction)
{
    const std::vector<source_line>& lines = ui_source_lines();
    ASSERT_GT(lines.size(), 1000u) << "the sources under src/ui were not found";
    static const std::regex static_box(
        R"(Q(MessageBox::(information|warning|critical|question|about)|InputDialog::get\w+|)"
        R"(FileDialog::get\w+|ColorDialog::getColor|FontDialog::getFont)\s*\()");
    static const std::regex scope_by_hand(R"(\bmodal_box_scope\s+\w+)");
    std::vector<std::string> faults;
    std::map<std::string, std::vector<source_line>> files;
    for (const source_line& line : lines)
        files[line.file].push_back(line);
    for (const auto& [file, file_lines] : files) {
        if (file == "common/modal_box_scope.cpp")
            continue;
        for (const source_line& call : exec_calls_in(file_lines, event_loops_of(file_lines, file)))
            faults.push_back("exec() outside run_modal_dialog: " + where(call));
    }
    for (const source_line& line : lines) {
        if (std::regex_search(line.text, static_box) && line.file != "common/qt_dialogs.cpp")
            faults.push_back("a static box outside platform::qt_dialogs: " + where(line));
        if (std::regex_search(line.text, scope_by_hand) && line.file != "common/modal_box_scope.h" &&
            line.file != "common/modal_box_scope.cpp")
            faults.push_back("a modal_box_scope placed by hand: " + where(line));
    }
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

// The rule's reading of exec() calls, on forms that a line-by-line look misses.
TEST(ModalDialogRule, FindsEveryFormOfAnExecCall)
{
    const auto calls_in = [](const std::vector<std::string>& texts) {
        std::vector<source_line> file;
        for (const std::string& text : texts)
            file.push_back({"x.cpp", static_cast<int>(file.size()) + 1, text});
        std::vector<int> numbers;
        for (const source_line& call : exec_calls_in(file, {"loop"}))
            numbers.push_back(call.number);
        return numbers;
    };
    EXPECT_EQ(calls_in({"QMessageBox(QMessageBox::Warning, t, m).exec();"}), std::vector<int>{1});
    EXPECT_EQ(calls_in({"(*dialog).exec();"}), std::vector<int>{1});
    EXPECT_EQ(calls_in({"dialog->exec();", "dialog.exec ();"}), (std::vector<int>{1, 2}));
    EXPECT_EQ(calls_in({"make_dialog(owner)", "    .exec();"}), std::vector<int>{2});
    EXPECT_EQ(calls_in({"dialog", "    ->", "    exec();"}), std::vector<int>{2});
    EXPECT_TRUE(calls_in({"loop.exec();", "loop", "  .exec();", "executor.run();"}).empty());
}

// Each line of src/ui, but those of the file allowed to, where the expression is found.
std::vector<std::string> lines_with(const std::regex& expression, const std::string& allowed_file = {})
{
    std::vector<std::string> found;
    for (const source_line& line : ui_source_lines())
        if (line.file != allowed_file && std::regex_search(line.text, expression))
            found.push_back(where(line));
    return found;
}

TEST(ProgramTextRule, ProgramTextMeetsQtOnlyThroughTheCodec)
{
    ASSERT_GT(ui_source_lines().size(), 1000u) << "the sources under src/ui were not found";
    // A literal or a const char* constant through fromLatin1 is ASCII; a std::string's bytes
    // are the program's text.
    static const std::regex by_another_codec(
        R"(QString::fromStdString\s*\(|\.toStdString\s*\(|QString::fromUtf8\s*\(|)"
        R"(\.toLatin1\s*\(|QString::fromLatin1\s*\([^;]*\.(c_str|data)\s*\(\))");
    const std::vector<std::string> faults = lines_with(by_another_codec);
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(GridPopupRule, EveryGridsPopupOpensThroughTheOneHelper)
{
    ASSERT_GT(ui_source_lines().size(), 1000u) << "the sources under src/ui were not found";
    // A grid's own context-menu request, a pop-up opened over a grid's viewport, or a grid
    // handed a pop-up policy of its own: connect_grid_popup does each.
    static const std::regex by_hand(
        R"(\w*Grid\w*\s*,\s*&QWidget::customContextMenuRequested|)"
        R"(popup\s*\(\s*\w*Grid\w*->viewport\(\)|\w*Grid\w*->setContextMenuPolicy)");
    const std::vector<std::string> faults = lines_with(by_hand, "common/grid_popup.cpp");
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

} // namespace
