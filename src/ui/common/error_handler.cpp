#include "ui/common/error_handler.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "platform/files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTabWidget>
#include <QWidget>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cxxabi.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/syscall.h>
#include <typeinfo>
#include <unistd.h>

#include "runtime/program_settings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/host_info.h"
#include "platform/number_text.h"

ErrorHandler* global_error_handler = nullptr;

namespace {

constexpr std::size_t label_width = 15;

std::string hex_text(std::uint64_t value)
{
    char buffer[20];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    return std::string(buffer, end);
}

std::string decimal_text(std::uint64_t value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// The message and the class name of whatever was thrown.
struct thrown_facts {
    std::string message;
    std::string type;
};

thrown_facts facts_of(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return {e.what(), demangled(typeid(e).name())};
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return {"Unknown exception", type ? demangled(type->name()) : std::string("unknown")};
    }
}

std::string name_of(const QObject* object)
{
    return object ? platform::qstring_to_cp1252(object->objectName()) : std::string();
}

std::string read_small_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// "kB" figures of /proc/self/status ("VmSize:  123 kB").
std::uint64_t status_kb(const std::string& status, const char* key)
{
    const std::size_t at = status.find(key);
    if (at == std::string::npos)
        return 0;
    std::size_t p = at + std::strlen(key);
    while (p < status.size() && (status[p] == ' ' || status[p] == '\t'))
        ++p;
    std::uint64_t kb = 0;
    std::from_chars(status.data() + p, status.data() + status.size(), kb);
    return kb;
}

struct address_space {
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
};

// The range user code may map: from the kernel's lowest mappable address to the top of the
// highest mapping (the stack), leaving out the kernel's fixed vsyscall page.
address_space application_addresses()
{
    address_space space;
    std::uint64_t min_addr = 0;
    const std::string min_text = read_small_file("/proc/sys/vm/mmap_min_addr");
    std::from_chars(min_text.data(), min_text.data() + min_text.size(), min_addr);
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    space.lowest = min_addr > page ? min_addr : page;

    std::istringstream maps(read_small_file("/proc/self/maps"));
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("[vsyscall]") != std::string::npos)
            continue;
        const std::size_t dash = line.find('-');
        if (dash == std::string::npos)
            continue;
        std::uint64_t end = 0;
        std::from_chars(line.data() + dash + 1, line.data() + line.size(), end, 16);
        if (end > space.highest)
            space.highest = end;
    }
    if (space.highest > 0)
        --space.highest;
    return space;
}

std::string processor_kind()
{
    const std::string arch = platform::processor_architecture();
    if (arch == "i386")
        return "Intel 386";
    if (arch == "i486")
        return "Intel 486";
    if (arch == "i586" || arch == "i686" || arch == "x86_64")
        return "Intel Pentium";
    if (arch.rfind("mips", 0) == 0)
        return "MIPS";
    if (arch == "alpha")
        return "Alpha";
    return "Unknown";
}

std::string compiler_text()
{
#if defined(__clang__)
    return "Clang " + hex_text((__clang_major__ << 16) | (__clang_minor__ << 8) | __clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " + hex_text((__GNUC__ << 16) | (__GNUC_MINOR__ << 8) | __GNUC_PATCHLEVEL__);
#else
    return "C++ 0";
#endif
}

// Restores the form's cursor however the report ends.
class busy_cursor {
public:
    explicit busy_cursor(QWidget* form) : form_(form)
    {
        if (form_)
            form_->setCursor(Qt::WaitCursor);
    }
    ~busy_cursor()
    {
        if (form_)
            form_->unsetCursor();
    }
    busy_cursor(const busy_cursor&) = delete;
    busy_cursor& operator=(const busy_cursor&) = delete;

private:
    QWidget* form_;
};

} // namespace

std::string severity_text(report_severity severity)
{
    switch (severity) {
    case report_severity::system_message:
        return "System message only";
    case report_severity::exception_handled:
        return "Exception handled";
    case report_severity::unhandled_exception:
        return "Unhandled exception";
    case report_severity::fatal:
        return "* FATAL *";
    }
    return "* Unknown *";
}

ErrorHandler::ErrorHandler(exception_event_owner& application)
    : application_(application), fatal_report_(report_path(), platform::program_version())
{
    // The report file is made by the first line written to it: a run without an error
    // leaves nothing beside the program.
    report_file_ = report_path();
    previous_ = application_.get_exception_event();
    application_.set_exception_event(
        {[this](QObject* sender, std::exception_ptr error) { on_exception(sender, error); },
         this});
}

ErrorHandler::~ErrorHandler()
{
    const exception_event current = application_.get_exception_event();
    if (!current)
        write_line("*** Class ErrorHandler was disabled.  An error MAY have occured in it. ***");
    else if (current.object != this)
        write_line("*** The OnException event points to another handler.  There may be a "
                   "conflict with another exception handler. ***");
    application_.set_exception_event(previous_);
    if (report_fd_ >= 0)
        ::close(report_fd_);
}

std::string ErrorHandler::report_path()
{
    // The extension of the program's own file name only: a "." in a folder name stays.
    std::filesystem::path path(platform::program_path());
    path.replace_extension(".errorlog");
    return path.string();
}

void ErrorHandler::open_report()
{
    if (report_fd_ >= 0 || report_file_.empty())
        return;
    // Appends the reports of every run; readable by all, writable by the owner only.
    report_fd_ = ::open(report_file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

void ErrorHandler::on_exception(QObject* sender, std::exception_ptr error)
{
    application_.set_exception_event({});
    // The main window is no multi-document frame, so there is never an active child form.
    report(sender, error, true, nullptr, report_severity::unhandled_exception);
    application_.set_exception_event(
        {[this](QObject* s, std::exception_ptr e) { on_exception(s, e); }, this});
}

void ErrorHandler::report(QObject* sender, std::exception_ptr error, bool show, QWidget* form,
                          report_severity severity)
{
    // Taken first: showing the box and writing the report make system calls of their own.
    const int last_error = errno;
    if (show)
        show_exception(error);
    if (severity == report_severity::fatal)
        write_line("*** FATAL EXCEPTION - Attempting to log system's state ***");
    {
        busy_cursor cursor(form);
        write_line(" ");
        write_line(severity == report_severity::system_message ? message_title
                                                               : error_information_title);
        write_label_value("Handler", "VCL Exception");
        write_error_details(error);
        write_object_details(sender);
        write_form_details(form);
        write_application_state(severity);
        write_system_state(last_error);
    }
    if (severity == report_severity::fatal)
        QCoreApplication::quit();
}

void ErrorHandler::write_line(const std::string& text)
{
    open_report();
    if (report_fd_ >= 0) {
        std::string line = text;
        line.push_back('\n');
        platform::write_all(report_fd_, line);
    }
    log_error(text);
}

void ErrorHandler::write_label_value(const std::string& label, const std::string& value)
{
    std::string line;
    if (label.size() > label_width)
        line = label.substr(0, label_width);
    else
        line = std::string(label_width - label.size(), ' ') + label;
    line += ": ";
    std::size_t first = 0;
    std::size_t last = value.size();
    while (first < last && static_cast<unsigned char>(value[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(value[last - 1]) <= ' ')
        --last;
    line.append(value, first, last - first);
    write_line(line);
}

void ErrorHandler::show_exception(const std::exception_ptr& error)
{
    if (!error)
        return;
    QApplication::beep();
    platform::current_dialogs().show_message(platform::message_kind::error, "VelmoraFree",
                                             facts_of(error).message);
}

void ErrorHandler::write_error_details(const std::exception_ptr& error)
{
    if (!error)
        return;
    const thrown_facts facts = facts_of(error);
    write_label_value("ERROR", facts.message);
    write_label_value("Exception type", facts.type);
}

void ErrorHandler::write_object_details(QObject* sender)
{
    if (!sender)
        return;
    const std::string class_name = sender->metaObject()->className();
    write_line(object_title);
    write_label_value("Calling Obj", class_name);
    write_label_value("-> Qt Class", "TObject *");
    write_label_value("-> Address", hex_text(reinterpret_cast<std::uintptr_t>(sender)));

    // Every object here can have an owner, as a component does.
    write_label_value("Component", class_name);
    write_label_value("-> Class", "TComponent *");
    QObject* owner = sender->parent();
    if (owner && owner->isWidgetType())
        write_label_value("-> Owner", name_of(owner));

    if (!sender->isWidgetType())
        return;
    auto* control = static_cast<QWidget*>(sender);
    write_label_value("-> Name", name_of(control));
    write_label_value("-> Showing", control->isVisible() ? "True" : "False");
    if (auto* pages = qobject_cast<QTabWidget*>(control))
        write_label_value("-> Tab", pages->currentIndex() >= 0
                                        ? platform::qstring_to_cp1252(pages->tabText(pages->currentIndex()))
                                        : std::string());
}

void ErrorHandler::write_form_details(QWidget* form)
{
    if (!form)
        return;
    write_line(form_title);
    write_label_value("Form", name_of(form));
    QWidget* active = form->focusWidget();
    if (active) {
        write_label_value("-> Active Cntrl", name_of(active));
        if (auto* pages = qobject_cast<QTabWidget*>(active))
            write_label_value("-> Tab", pages->currentIndex() >= 0
                                            ? platform::qstring_to_cp1252(pages->tabText(pages->currentIndex()))
                                            : std::string());
    }
    QObject* owner = form->parent();
    write_label_value("-> Owner", owner && owner != QCoreApplication::instance()
                                      ? name_of(owner)
                                      : std::string("Application"));
    if (QWidget* parent = form->parentWidget())
        write_label_value("-> Parent", name_of(parent));
}

void ErrorHandler::write_application_state(report_severity severity)
{
    write_line(application_state_title);
    write_label_value("Severity", severity_text(severity));
    const std::string version = platform::program_version();
    if (!version.empty())
        write_label_value("Version", version);
    write_label_value("Compiler", compiler_text());
}

void ErrorHandler::write_system_state(int last_error)
{
    write_line(system_state_title);
    write_label_value("Thread ID", decimal_text(static_cast<std::uint64_t>(::syscall(SYS_gettid))));

    std::string error_text = platform::IntToStr(last_error);
    if (last_error != 0) {
        const char* message = std::strerror(last_error);
        if (message && *message)
            error_text += std::string(" - ") + message;
        errno = 0;
    }
    write_label_value("Win32 Error", error_text);

    write_label_value("Date & Time", platform::DateTimeToStr(platform::Now()));
    write_label_value("Computer Name", platform::computer_name());
    write_label_value("Windows User", platform::user_name());
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    write_label_value("Current Path", ec ? std::string() : current.string());
    write_label_value("Processor", processor_kind());

    const address_space space = application_addresses();
    write_label_value("Min Address", hex_text(space.lowest));
    write_label_value("Max Address", hex_text(space.highest));

    const platform::memory_status memory = platform::host_memory_status();
    write_label_value("Mem Load", platform::IntToStr(memory.memory_load) + "%");
    write_label_value("Total Phys Mem", decimal_text(memory.total_physical / 1024) + " KB");
    write_label_value("Avail Phys Mem", decimal_text(memory.available_physical / 1024) + " KB");

    constexpr std::uint64_t mb = 1048576;
    const std::uint64_t total_virtual = space.highest > space.lowest ? space.highest - space.lowest + 1 : 0;
    const std::uint64_t used_virtual =
        status_kb(read_small_file("/proc/self/status"), "VmSize:") * 1024;
    const std::uint64_t avail_virtual = total_virtual > used_virtual ? total_virtual - used_virtual : 0;
    write_label_value("Total Virt Mem", decimal_text(total_virtual / mb) + " MB");
    write_label_value("Avail Virt Mem", decimal_text(avail_virtual / mb) + " MB");

    // Memory that can be committed: physical memory and swap together.
    const std::uint64_t total_page = memory.total_physical + memory.total_swap;
    const std::uint64_t avail_page = memory.available_physical + memory.free_swap;
    write_label_value("Total Page Mem", decimal_text(total_page / mb) + " MB");
    write_label_value("Avail Page Mem", decimal_text(avail_page / mb) + " MB");
}
