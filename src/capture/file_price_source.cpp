#include "capture/file_price_source.h"

#include "runtime/logs.h"

file_price_source::file_price_source() : file_source(source_kind::file_price) {}

file_price_source::file_price_source(const std::string& block)
    : file_source(source_kind::file_price, block)
{
    log_activity("File Price Source : Created : " + filename);
}

file_price_source::~file_price_source()
{
    log_activity("File Price Source : Destroyed");
}
