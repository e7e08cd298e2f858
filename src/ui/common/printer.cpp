#include "ui/common/printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

// A job title is whatever a window caption says: keep a plain file name out of it.
std::string file_name_from_title(const std::string& title)
{
    std::string name;
    for (const char ch : title) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')
                           || (ch >= '0' && ch <= '9') || ch == ' ' || ch == '-' || ch == '_'
                           || ch == '.' || ch == '(' || ch == ')';
        name += plain ? ch : '_';
        if (name.size() >= 80)
            break;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '.'))
        name.erase(name.begin());
    return name.empty() ? std::string("print") : name;
}

// Whether the file's last bytes hold the "%%EOF" that ends every finished PDF.
bool ends_with_pdf_trailer(const std::string& path)
{
    QFile file(path_to_qstring(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = 64;
    if (file.size() > tail && !file.seek(file.size() - tail))
        return false;
    return file.readAll().contains("%%EOF");
}

// Why the PDF file cannot be opened for writing, in the system's words, learnt by opening it
// as the PDF writer does (which does not tell): "" when that open works now. The file is never
// emptied, and one that only this look made is removed again.
std::string why_not_writable(const std::string& path)
{
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return system_reason(errno);
    ::close(fd);
    if (!existed)
        ::unlink(path.c_str());
    return {};
}

// Whether the disk that holds the path has no room left for this process.
bool disk_full_at(const std::string& path)
{
    struct statvfs disk {};
    if (::statvfs(path.c_str(), &disk) != 0)
        return false;
    return (::geteuid() == 0 ? disk.f_bfree : disk.f_bavail) == 0;
}

void configure(QPrinter& device, const std::string& title, print_orientation orientation)
{
    device.setDocName(cp1252_to_qstring(title));
    device.setPageOrientation(orientation == print_orientation::landscape
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait);
}

} // namespace

printer::printer() = default;

printer::~printer()
{
    if (printing())
        end_doc();
}

std::string printer::pdf_folder() const
{
    if (!pdf_folder_.empty())
        return pdf_folder_;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return qstring_to_path(folder);
}

std::string printer::choose_pdf_path() const
{
    const QDir folder(path_to_qstring(pdf_folder()));
    const QString base = cp1252_to_qstring(file_name_from_title(title_));
    QString candidate = folder.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(candidate) && n < 10000; ++n)
        candidate = folder.filePath(base + QStringLiteral(" (%1).pdf").arg(n));
    return qstring_to_path(candidate);
}

bool printer::begin_doc()
{
    if (printing())
        return false;
    device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    current_pdf_.clear();
    failure_.clear();
    QPrinterInfo target;
    if (output_file_.empty()) {
        target = printer_name_.empty() ? QPrinterInfo::defaultPrinter()
                                       : QPrinterInfo::printerInfo(cp1252_to_qstring(printer_name_));
    }
    if (!target.isNull()) {
        device_->setPrinterName(target.printerName());
    } else {
        current_pdf_ = output_file_.empty() ? choose_pdf_path() : output_file_;
        const QFileInfo info(path_to_qstring(current_pdf_));
        QDir().mkpath(info.absolutePath());
        // Printed beside the chosen file and copied over it only once whole: a disk that
        // fills leaves the file that was there as it was.
        struct stat kind {};
        const std::string chosen = qstring_to_path(info.absoluteFilePath());
        pdf_written_ = ::stat(chosen.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode)
                           ? chosen
                           : own_temporary_path(chosen);
        device_->setOutputFormat(QPrinter::PdfFormat);
        device_->setOutputFileName(path_to_qstring(pdf_written_));
    }
    configure(*device_, title_, orientation_);
    canvas_ = std::make_unique<platform::canvas>(static_cast<QPaintDevice*>(device_.get()));
    if (!canvas_->painter().isActive()) {
        canvas_.reset();
        const QString printer_name = device_->printerName();
        device_.reset();
        if (current_pdf_.empty()) {
            failure_ = "the printer " + qstring_to_cp1252(printer_name) + " could not be opened";
        } else {
            const std::string why = why_not_writable(pdf_written_);
            failure_ = "the PDF file " + current_pdf_ + " could not be written" +
                       (why.empty() ? std::string() : ": " + why);
            if (pdf_written_ != current_pdf_)
                ::unlink(pdf_written_.c_str());
        }
        current_pdf_.clear();
        pdf_written_.clear();
        return false;
    }
    return true;
}

void printer::new_page()
{
    if (printing())
        device_->newPage();
}

std::string printer::end_doc()
{
    if (!printing())
        return {};
    canvas_.reset();
    device_.reset();
    std::string done;
    done.swap(current_pdf_);
    std::string written;
    written.swap(pdf_written_);
    if (done.empty())
        return {};
    const bool aside = written != done;
    // The PDF writer does not say when a write fails (a full disk): a document is whole only
    // when its end marker reached the file. A cut one is no document; it is not left behind.
    if (!ends_with_pdf_trailer(written)) {
        // Looked at while the cut file still takes its room.
        const bool full = disk_full_at(written);
        if (aside)
            ::unlink(written.c_str());
        failure_ = "the PDF file " + done + " could not be written whole" +
                   (full ? std::string(": no space is left on its disk")
                         : std::string(" (is the disk full?)"));
        return {};
    }
    if (!aside)
        return done;
    const bool copied = copy_file_whole(written, done);
    const int error = errno;
    ::unlink(written.c_str());
    if (!copied) {
        failure_ = "the PDF file " + done + " could not be written: " + system_reason(error);
        return {};
    }
    return done;
}

int printer::page_width() const
{
    if (device_)
        return device_->width();
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    configure(probe, title_, orientation_);
    return probe.width();
}

int printer::page_height() const
{
    if (device_)
        return device_->height();
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    configure(probe, title_, orientation_);
    return probe.height();
}

canvas& printer::canvas()
{
    if (!canvas_)
        throw std::logic_error("printer canvas used outside a print job");
    return *canvas_;
}

printer& shared_printer()
{
    static printer the_printer;
    return the_printer;
}

std::string pdf_print_notice(const std::string& pdf_path)
{
    return "No printer is set up, so the document was saved as a PDF file:\n" + pdf_path;
}

void end_print(printer& p)
{
    const bool named = !p.output_file().empty();
    const std::string pdf = p.end_doc();
    if (!p.failure().empty())
        show_error("\"" + p.title() + "\" was not printed: " + p.failure());
    else if (!pdf.empty() && !named)
        show_message(pdf_print_notice(pdf));
}

} // namespace platform
