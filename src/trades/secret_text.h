#pragma once
// A password or signature code kept in memory only. It has no stream output and no implicit
// conversion, so it cannot end up in a log line, a record or a window by accident: a window
// shows masked(), and the one place that submits it to a broker asks for reveal(). The bytes
// are wiped when the text is replaced or destroyed.
#include <string>

class secret_text {
public:
    secret_text() = default;
    explicit secret_text(std::string value) : value_(std::move(value)) {}
    secret_text(const secret_text& other) : value_(other.value_) {}
    secret_text(secret_text&& other) noexcept;
    secret_text& operator=(const secret_text& other);
    secret_text& operator=(secret_text&& other) noexcept;
    ~secret_text();

    bool empty() const { return value_.empty(); }
    // The text itself, for handing to the broker's own submission; never log or show it.
    const std::string& reveal() const { return value_; }
    // A fixed run of asterisks whatever the length (the length is a hint too); "" when empty.
    std::string masked() const;

    bool operator==(const secret_text& other) const { return value_ == other.value_; }

private:
    void wipe();

    std::string value_;
};
