#include "text/file_text.h"

#include "platform/folders.h"
#include "platform/text_codec.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class file_descriptor {
public:
    explicit file_descriptor(int fd) : fd_(fd) {}
    ~file_descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

constexpr bool is_word_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}



} // namespace

namespace {

// Reads the whole file into buffer[0, used). The buffer only grows, so a buffer that is reused
// is neither cleared nor mapped again.
bool read_into(const std::string& path, std::string& buffer, std::size_t& used)
{
    used = 0;
    file_descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    // The size is a hint only: files in /proc and pipes report 0 and are read until the end.
    // One byte more than the size tells the end without a further round trip.
    const std::size_t hint = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096;
    if (buffer.size() < hint)
        buffer.resize(hint);
    for (;;) {
        if (used == buffer.size())
            buffer.resize(buffer.size() + std::max<std::size_t>(buffer.size() / 2, 4096));
        const ssize_t got = ::read(file.get(), buffer.data() + used, buffer.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            used = 0;
            return false;
        }
        if (got == 0)
            return true;
        used += static_cast<std::size_t>(got);
    }
}

constexpr std::size_t scratch_keep_limit = std::size_t{8} << 20;

} // namespace

bool load_file_bytes(const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::size_t used = 0;
    const bool ok = read_into(path, bytes, used);
    bytes.resize(used);
    return ok;
}

bool with_file_bytes(const std::string& path, const std::function<void(std::string_view)>& use)
{
    thread_local std::string scratch;
    thread_local bool in_use = false;
    if (in_use) {
        // A reader inside a reader: the thread's buffer is taken.
        std::string own;
        if (!load_file_bytes(path, own))
            return false;
        use(own);
        return true;
    }
    struct release {
        ~release()
        {
            in_use = false;
            if (scratch.size() > scratch_keep_limit)
                std::string().swap(scratch);
        }
    } on_exit;
    in_use = true;
    std::size_t used = 0;
    if (!read_into(path, scratch, used))
        return false;
    use(std::string_view(scratch.data(), used));
    return true;
}

void drop_cr_before_lf(std::string& text)
{
    const char* data = text.data();
    const std::size_t n = text.size();
    const void* first = std::memchr(data, '\r', n);
    if (first == nullptr)
        return;
    std::size_t read = static_cast<std::size_t>(static_cast<const char*>(first) - data);
    std::size_t write = read;
    char* out = text.data();
    while (read < n) {
        const char c = out[read];
        if (c == '\r' && read + 1 < n && out[read + 1] == '\n') {
            ++read;
            continue;
        }
        out[write++] = c;
        ++read;
    }
    text.resize(write);
}

outside_file read_outside_file(const std::string& path)
{
    outside_file file;
    try {
        std::string bytes;
        if (!load_file_bytes(path, bytes))
            return file;
        file.opened = true;
        platform::outside_text read = platform::decode_outside_text(bytes);
        file.refused = std::move(read.refused);
        file.text = std::move(read.text);
        drop_cr_before_lf(file.text);
    } catch (const std::bad_alloc&) {
        file = outside_file();
    }
    return file;
}

std::string read_file_to_string(const std::string& path)
{
    std::string text;
    try {
        if (!load_file_bytes(path, text))
            return {};
        drop_cr_before_lf(text);
    } catch (...) {
        return {};
    }
    return text;
}

bool append_file_to_string(std::string& text, const std::string& path)
{
    try {
        std::string content;
        if (!load_file_bytes(path, content))
            return false;
        drop_cr_before_lf(content);
        text.append(content);
    } catch (...) {
        return false;
    }
    return true;
}

bool append_file_via_string_list(std::string& text, const std::string& path)
{
    std::string content;
    if (!load_file_bytes(path, content))
        throw std::runtime_error("Cannot open file \"" + path + "\"");
    text.reserve(text.size() + content.size() + content.size() / 16 + 2);
    const std::size_t n = content.size();
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start;
        while (end < n && content[end] != '\r' && content[end] != '\n')
            ++end;
        text.append(content, start, end - start).append("\r\n");
        // CR, LF and the pair CR LF each end one line.
        if (end < n && content[end] == '\r') {
            ++end;
            if (end < n && content[end] == '\n')
                ++end;
        } else if (end < n) {
            ++end;
        }
        start = end;
    }
    return true;
}

std::unique_ptr<std::vector<std::string>> read_file_lines(const std::string& path)
{
    auto lines = std::make_unique<std::vector<std::string>>();
    const bool read = with_file_bytes(path, [&](std::string_view content) {
        const char* p = content.data();
        const char* const end = p + content.size();
        lines->reserve(static_cast<std::size_t>(std::count(p, end, '\n')) + 1);
        while (p < end) {
            const auto* eol = static_cast<const char*>(
                std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* line_end = eol ? eol : end;
            if (eol && line_end > p && line_end[-1] == '\r')
                --line_end;
            lines->emplace_back(p, line_end);
            p = eol ? eol + 1 : end;
        }
    });
    if (!read)
        return nullptr;
    return lines;
}

std::vector<std::string> read_words_from_file(const std::string& path)
{
    std::vector<std::string> words;
    with_file_bytes(path, [&](std::string_view content) {
        const char* p = content.data();
        const char* const end = p + content.size();
        while (p < end) {
            while (p < end && is_word_blank(*p))
                ++p;
            if (p == end)
                break;
            const char* start = p;
            while (p < end && !is_word_blank(*p))
                ++p;
            words.emplace_back(start, p);
        }
    });
    return words;
}

bool wildcard_match(const std::string& name, const std::string& pattern)
{
    return platform::wildcard_match(name, pattern);
}

std::unique_ptr<std::vector<std::string>> list_directory(const std::string& folder,
                                                         const std::string& pattern)
{
    if (folder.empty())
        return nullptr;
    auto paths = std::make_unique<std::vector<std::string>>(
        platform::list_entries(folder, pattern, platform::entry_kind::files_and_folders));
    const std::string prefix = folder.back() == '/' ? folder : folder + '/';
    for (auto& name : *paths)
        name.insert(0, prefix);
    return paths;
}

bool is_directory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

QString int_to_ansi_string(int value)
{
    return QString::number(value);
}
