#pragma once
// Prices from a local file (file_source.h). The identifier is the page kind the plain price
// route uses; a price hint is recognised in the file's own text.
#include <string>

#include "capture/file_source.h"

class file_price_source final : public file_source {
public:
    file_price_source();
    // From the content of one <file_price_source> block.
    explicit file_price_source(const std::string& block);
    ~file_price_source() override;
};
