#include "platform/signal_stack.h"

#include <csignal>
#include <cstddef>
#include <new>

namespace platform {

namespace {

// Room for the crash report's handler: its stack walk and its formatting.
constexpr std::size_t signal_stack_size = 256 * 1024;

} // namespace

thread_signal_stack::thread_signal_stack()
{
    memory_ = ::operator new(signal_stack_size, std::nothrow);
    if (memory_ == nullptr)
        return;
    stack_t stack{};
    stack.ss_sp = memory_;
    stack.ss_size = signal_stack_size;
    set_ = ::sigaltstack(&stack, &previous_) == 0;
}

thread_signal_stack::~thread_signal_stack()
{
    if (set_) {
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory_ &&
            (current.ss_flags & SS_ONSTACK) == 0)
            ::sigaltstack(&previous_, nullptr);
    }
    ::operator delete(memory_, std::nothrow);
}

} // namespace platform
