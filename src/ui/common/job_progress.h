#pragma once
// One job's progress as every window shows it: a progress bar, a status line and a Cancel
// button, bound to a job of the job owner. It follows the owner's change notices; Cancel asks
// the job to stop; once the job has ended the line says how, and Cancel is disabled.
#include <QLabel>
#include <QWidget>

class QProgressBar;
class QPushButton;
class job_owner;
struct job_info;

// How the status line shows a text longer than its width.
enum class job_status_form {
    // One line whatever its text: a long failure (a download naming its address) is cut to
    // the window's width, whole in its tip, and never widens the window (status_line_label).
    one_line,
    // Whole on as many lines as the width asks, broken inside a long path or address
    // (wrapped_label), for a window where the line is read, not glanced at.
    wrapped,
};

class job_progress : public QWidget {
    Q_OBJECT
public:
    // The owner outlives the widget. Job 0: bound to none.
    job_progress(QWidget* parent, job_owner& jobs, int job_id = 0,
                 job_status_form form = job_status_form::one_line);
    ~job_progress() override;

    // Follows another job; 0 for none (an empty bar, no status, Cancel disabled).
    void bind(int job_id);
    int job_id() const { return job_id_; }

    void CancelButtonClick();
    // Shows the job as it stands; the owner's change notices call it. A job no longer listed
    // keeps what was last shown, with Cancel disabled.
    void refresh();
    // The end of the bound job as the window was told it, for a job its owner has already let
    // go of (refresh no longer finds it): that line, Cancel disabled, and the bar full for a
    // job that did its work, empty for one that did not (a full bar would say it had).
    void show_ended(const QString& line, bool work_done = true);

    QProgressBar* ProgressBar = nullptr;
    // A status_line_label or a wrapped_label, as the form given at the start says.
    QLabel* StatusLine = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void show_job(const job_info& info);

    job_owner& jobs_;
    int job_id_ = 0;
    int listener_ = 0;
};

// The status line of a job as the widget shows it: the job's own line while it runs (with
// " (paused)" or a note that it is being cancelled), how it ended once it has.
QString job_status_line(const job_info& info);
