#pragma once
// The performance notes of the installation ("benchmark.info"), loaded once at start. The
// text is free-form and kept unparsed.
#include <string>
#include <vector>

class benchmark {
public:
    // Reads "benchmark.info" from the installation folder that find_install_dir() names.
    benchmark();
    // Reads it from the given installation folder ("" reads nothing).
    explicit benchmark(const std::string& install_dir);

    const std::string& get_info_text() const { return info_text; }

private:
    void load(const std::string& install_dir);

    // The figures of a benchmark run as the record lays them out; the notes are kept as text,
    // so these stay empty.
    std::string title;
    std::vector<std::string> labels;
    std::vector<std::string> units;
    std::vector<std::vector<double>> figures;

    std::string info_text;  // the whole file, empty when it cannot be read
};

// The process-wide instance; null until main() builds it.
extern benchmark* global_benchmark;
