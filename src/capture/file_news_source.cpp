#include "capture/file_news_source.h"

#include "runtime/logs.h"

file_news_source::file_news_source() : file_source(source_kind::file_news) {}

file_news_source::file_news_source(const std::string& block)
    : file_source(source_kind::file_news, block)
{
    log_activity("File News Source : Created : " + filename);
}

file_news_source::~file_news_source()
{
    log_activity("File News Source : Destroyed");
}
