#include "web/post_processing.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/string_helpers.h"
#include "web/csv_rewriters.h"

namespace {

constexpr std::string_view command_separators = "\n\t";
constexpr std::string_view word_separators = " ";
constexpr std::string_view replace_all_word = "REPLACE_ALL";

struct text_command {
    std::string_view word;
    void (*effect)(std::string& text);
};

// The commands that take no arguments; any words after them are ignored.
const std::array<text_command, 11> text_commands = {{
    {"PREPROCESS_CSV", preprocess_csv},
    {"PREPROCESS_YAHOO_UK", preprocess_yahoo_uk},
    {"PREPROCESS_YAHOO_US", preprocess_yahoo_us},
    {"PREPROCESS_YAHOO_DE", preprocess_yahoo_de},
    {"PREPROCESS_CSV_UK", preprocess_csv_uk},
    {"PREPROCESS_CSV_US", preprocess_csv_us},
    {"PREPROCESS_CSV_DE", preprocess_csv_de},
    {"TO_LOWER", to_lower_in_place},
    {"TO_UPPER", to_upper_in_place},
    {"STRIP_HTML", blank_out_tags},
    {"FIXUP_FRACTION", [](std::string& text) { fix_fraction_characters(text); }},
}};

void run_one_command(const std::string& command, std::string& text)
{
    const std::vector<std::string> words = split_string(command, word_separators);
    if (words.empty())
        return;
    const std::string& word = words.front();
    if (word == replace_all_word) {
        // No quoting exists, so a pair with a missing or extra word is left alone rather than
        // guessed at. replace_all goes on after the inserted text when the replacement holds
        // the searched text ("a" -> "ab"), so every pair comes to an end.
        if (words.size() == 3)
            replace_all(text, words[1], words[2]);
        return;
    }
    for (const text_command& known : text_commands)
        if (word == known.word) {
            known.effect(text);
            return;
        }
}

} // namespace

void apply_post_processing(const std::string& setting, std::string& text)
{
    if (setting.empty())
        return;
    run_post_processing_command(split_string(setting, command_separators), text);
}

void run_post_processing_command(const std::vector<std::string>& commands, std::string& text)
{
    for (const std::string& command : commands)
        run_one_command(command, text);
}

std::string post_processing_not_yet_run(const std::string& setting, const std::string& already_run)
{
    const auto words_of = [](const std::string& command) {
        std::vector<std::string> words = split_string(command, word_separators);
        std::erase_if(words, [](const std::string& word) { return word.empty(); });
        return words;
    };
    std::vector<std::vector<std::string>> done;
    for (const std::string& command : split_string(already_run, command_separators))
        if (auto words = words_of(command); !words.empty())
            done.push_back(std::move(words));
    std::string remaining;
    for (const std::string& command : split_string(setting, command_separators)) {
        const auto words = words_of(command);
        if (words.empty() || std::find(done.begin(), done.end(), words) != done.end())
            continue;
        if (!remaining.empty())
            remaining.push_back('\n');
        remaining += command;
    }
    return remaining;
}
