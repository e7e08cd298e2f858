/*
 * Keeps a bar, a status line and a Cancel button in step with one job. A notice from the job owner
 * carries no data here: it makes refresh() fetch the bound job's info afresh and pass it to
 * show_job(), and bind() and an accepted cancel take the same path. show_ended() writes the
 * widgets from its arguments instead, without asking the owner.
 */
#include "ui/common/job_progress.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/text_codec.h"
#include "runtime/job_owner.h"
#include "ui/common/status_line_label.h"
#include "ui/common/wrapped_text.h"

QString job_status_line(const job_info& info)
{
    const QString own = platform::cp1252_to_qstring(info.status);
    switch (info.state) {
    case job_state::queued: return QStringLiteral("Queued");
    case job_state::finished: return QStringLiteral("Finished");
    case job_state::cancelled: return QStringLiteral("Cancelled");
    case job_state::failed:
        return QStringLiteral("Failed : ") + platform::cp1252_to_qstring(info.error);
    case job_state::running: break;
    }
    // A stop request outranks a pause: a running job that is both reads "Cancelling ...", not its
    // own line with " (paused)".
    if (info.stop_requested)
        return QStringLiteral("Cancelling ...");
    if (info.paused)
        return own + QStringLiteral(" (paused)");
    return own;
}

job_progress::job_progress(QWidget* parent, job_owner& jobs, int job_id, job_status_form form)
    : QWidget(parent), jobs_(jobs)
{
    setObjectName(QStringLiteral("JobProgress"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* bar_row = new QHBoxLayout;
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    bar_row->addWidget(ProgressBar, 1);
    bar_row->addWidget(CancelButton);
    rows->addLayout(bar_row);
    if (form == job_status_form::wrapped)
        StatusLine = new wrapped_label(QString(), this);
    else
        StatusLine = new status_line_label(QString(), this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    rows->addWidget(StatusLine);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });

    // Added after the widgets are made, since refresh() writes to them; the callback holds this,
    // so the destructor has to remove it by the id kept here.
    listener_ = jobs_.add_listener([this] { refresh(); });
    bind(job_id);
}

job_progress::~job_progress()
{
    jobs_.remove_listener(listener_);
}

void job_progress::bind(int job_id)
{
    job_id_ = job_id;
    // Wipes what the previous job left: refresh() leaves the bar and the line untouched when the
    // owner does not know the new id.
    ProgressBar->setValue(0);
    StatusLine->clear();
    CancelButton->setEnabled(false);
    refresh();
}

void job_progress::refresh()
{
    job_info info;
    if (job_id_ == 0 || !jobs_.info(job_id_, info)) {
        CancelButton->setEnabled(false);
        return;
    }
    show_job(info);
}

void job_progress::show_ended(const QString& line, bool work_done)
{
    ProgressBar->setValue(work_done ? 100 : 0);
    StatusLine->setText(line);
    CancelButton->setEnabled(false);
}

void job_progress::show_job(const job_info& info)
{
    // A failed job did not do its work: its bar empties rather than stay where the failure
    // came (a full bar would say it had done it, a part one that part is done).
    ProgressBar->setValue(info.state == job_state::failed
                              ? 0
                              : static_cast<int>(std::lround(info.progress)));
    StatusLine->setText(job_status_line(info));
    // Goes dead once a stop is requested, even while the job still runs, so a second click cannot
    // ask again.
    CancelButton->setEnabled(!job_ended(info.state) && !info.stop_requested);
}

void job_progress::CancelButtonClick()
{
    // Shows the new state at once rather than at the owner's next notice.
    if (job_id_ != 0 && jobs_.cancel(job_id_))
        refresh();
}
