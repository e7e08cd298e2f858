#pragma once
// The printer the program prints on. A document runs from begin_doc to end_doc; between them
// canvas() paints on the current page, whose printable area is page_width x page_height device
// pixels with (0, 0) at its top-left corner.
//
// Where the output goes, in this order: the PDF file set with set_output_file; the printer
// named with set_printer_name; the system's default printer; otherwise a PDF file named after
// the job title in the PDF folder (the user's documents folder unless set), never replacing
// an earlier one.
#include <memory>
#include <string>

class QPrinter;

namespace platform {

class canvas;

enum class print_orientation { portrait, landscape };

class printer {
public:
    printer();
    ~printer();
    printer(const printer&) = delete;
    printer& operator=(const printer&) = delete;

    void set_title(const std::string& title) { title_ = title; }
    const std::string& title() const { return title_; }
    void set_orientation(print_orientation o) { orientation_ = o; }
    print_orientation orientation() const { return orientation_; }

    void set_printer_name(const std::string& name) { printer_name_ = name; }
    const std::string& printer_name() const { return printer_name_; }
    void set_output_file(const std::string& path) { output_file_ = path; }
    const std::string& output_file() const { return output_file_; }
    void set_pdf_folder(const std::string& folder) { pdf_folder_ = folder; }
    std::string pdf_folder() const;

    // False when the output cannot be opened; nothing is printed then, and failure() says
    // what could not be opened.
    bool begin_doc();
    const std::string& failure() const { return failure_; }
    void new_page();
    // Finishes the document; gives the PDF path when the output went to a file, else "". A PDF
    // file that was not written whole is removed, gives "" and says so in failure().
    std::string end_doc();
    bool printing() const { return canvas_ != nullptr; }

    int page_width() const;
    int page_height() const;
    // Only while printing.
    platform::canvas& canvas();

private:
    std::string choose_pdf_path() const;

    std::string title_;
    print_orientation orientation_ = print_orientation::portrait;
    std::string printer_name_;
    std::string output_file_;
    std::string pdf_folder_;
    std::string current_pdf_;
    // The file the PDF writer writes: one beside current_pdf_, copied over it once whole, or
    // current_pdf_ itself when that is no regular file (a device).
    std::string pdf_written_;
    std::string failure_;
    std::unique_ptr<QPrinter> device_;
    std::unique_ptr<platform::canvas> canvas_;
};

// The process's one printer; windows set it up and print through it.
printer& shared_printer();

// What the user is told when a document went to a PDF file for want of a printer.
std::string pdf_print_notice(const std::string& pdf_path);
// Ends the document. When no printer is set up and the file was not named by the caller, the
// output is a PDF the user did not ask for: a message says where it went. A PDF that could not
// be written whole is reported as an error instead.
void end_print(printer& p);

} // namespace platform
