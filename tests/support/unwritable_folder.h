#pragma once
// A folder that refuses writes for as long as the object lives, for tests that provoke a
// failed save for real.
#include <string>

namespace test_support {

// Writes into the folder fail while this lives: the folder is read-only, and as root, who
// writes into read-only folders all the same, the process's file size limit is 0 besides
// (any write that would make a file grow then fails with "File too large", as on a full
// disk; SIGXFSZ is ignored meanwhile).
class unwritable_folder {
public:
    explicit unwritable_folder(const std::string& folder);
    ~unwritable_folder();
    unwritable_folder(const unwritable_folder&) = delete;
    unwritable_folder& operator=(const unwritable_folder&) = delete;

private:
    std::string folder_;
    bool limited_ = false;
    unsigned long long old_limit_ = 0;
    void (*old_handler_)(int) = nullptr;
};

} // namespace test_support
