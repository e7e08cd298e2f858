/*
 * Defines how a held secret is copied, moved, masked and cleared.
 */
#include "trades/secret_text.h"

#include <string.h>

secret_text::secret_text(secret_text&& other) noexcept : value_(std::move(other.value_))
{
    other.wipe();
}

secret_text& secret_text::operator=(const secret_text& other)
{
    // Without this test, assigning a secret to itself would wipe the text before copying it.
    if (this != &other) {
        wipe();
        value_ = other.value_;
    }
    return *this;
}

secret_text& secret_text::operator=(secret_text&& other) noexcept
{
    if (this != &other) {
        wipe();
        value_ = std::move(other.value_);
        other.wipe();
    }
    return *this;
}

secret_text::~secret_text()
{
    wipe();
}

std::string secret_text::masked() const
{
    return value_.empty() ? std::string() : std::string(8, '*');
}

void secret_text::wipe()
{
    // explicit_bzero survives the optimiser, which may drop a plain fill before a free.
    explicit_bzero(value_.data(), value_.size());
    // Clearing comes last, since the fill takes its length from size().
    value_.clear();
}
