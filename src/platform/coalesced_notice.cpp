#include "platform/coalesced_notice.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace platform {

coalesced_notice::coalesced_notice(std::chrono::milliseconds interval,
                                   std::function<void()> on_window_thread)
    : interval_(interval), call_(std::move(on_window_thread)), context_(std::make_unique<QObject>())
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (context_->thread() != app->thread())
            context_->moveToThread(app->thread());
    }
    timer_ = new QTimer(context_.get());
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    // A timer may still fire a little early: schedule() checks the interval again.
    QObject::connect(timer_, &QTimer::timeout, context_.get(), [this] { schedule(); });
}

coalesced_notice::~coalesced_notice() = default;

void coalesced_notice::notify()
{
    if (QCoreApplication::instance() == nullptr) {
        if (call_)
            call_();
        return;
    }
    if (pending_.exchange(true))
        return;
    // A queued call to a destroyed context is dropped by Qt, so a notice racing the
    // destructor never reaches a freed object. The queued call only starts the timer, whose
    // timeout makes the call: the queued call is all that one thread hands to another here,
    // and nothing else runs inside it (the thread sanitizer's rules name it alone).
    QMetaObject::invokeMethod(context_.get(), [this] { timer_->start(0); }, Qt::QueuedConnection);
}

void coalesced_notice::flush()
{
    if (pending_.load())
        fire();
}

void coalesced_notice::schedule()
{
    const auto since = std::chrono::steady_clock::now() - last_call_;
    if (since >= interval_) {
        fire();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(interval_ - since);
    timer_->start(static_cast<int>(wait.count()) + 1);
}

void coalesced_notice::fire()
{
    timer_->stop();
    // Cleared before the call: a notice arriving while it runs schedules the next one.
    pending_.store(false);
    last_call_ = std::chrono::steady_clock::now();
    if (call_)
        call_();
}

} // namespace platform
