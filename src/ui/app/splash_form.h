#pragma once
// The splash window shown while the main window's start-up reads the share list and the
// reference files: the product picture, a progress gauge and one line of status text. It takes
// no input; the start-up creates it, drives it and destroys it before the long-lived windows
// exist.
#include <QWidget>
#include <string>

class QGroupBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class program_context;

class TSplash2Form : public QWidget {
    Q_OBJECT
public:
    // Loads "images/title/logo_03.bmp" of the context's installation folder. A missing picture
    // leaves the image empty; one that cannot be read is logged and leaves it empty too.
    explicit TSplash2Form(const program_context& context, QWidget* parent = nullptr);
    ~TSplash2Form() override;

    // The gauge at the fraction times 100, truncated (0.999 shows 99).
    void ShowProgress(double fraction);
    void ShowStatus(const std::string& text);

    QLabel* SplashImage = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QProgressBar* CGauge = nullptr;
    QStatusBar* StatusBar = nullptr;

    bool has_logo() const { return has_logo_; }

private:
    void load_logo(const program_context& context);

    bool has_logo_ = false;
};
