#pragma once
// News from a local file (file_source.h). The identifier becomes the origin of the articles
// found in it. Its dialog sets no text format: a new source keeps the defaults and writes them,
// one read from a block keeps the block's.
#include <string>

#include "capture/file_source.h"

class file_news_source final : public file_source {
public:
    file_news_source();
    // From the content of one <file_news_source> block.
    explicit file_news_source(const std::string& block);
    ~file_news_source() override;
};
