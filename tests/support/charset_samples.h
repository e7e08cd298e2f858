#pragma once
// Business sentences written in the character sets pages, feeds and files come in, each with
// its text in UTF-8: a test serves or saves the sample in its set and expects what the UTF-8
// sample gives.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <string>
#include <vector>

namespace test_support {

struct charset_sample {
    const char* charset;
    const char* utf8;
};

inline const std::vector<charset_sample>& charset_samples()
{
    static const std::vector<charset_sample> rows = {
        {"windows-1252", "Soci\u00E9t\u00E9 G\u00E9n\u00E9rale sells a caf\u00E9 in Z\u00FCrich for \u20AC2 million"},
        {"iso-8859-1", "Soci\u00E9t\u00E9 G\u00E9n\u00E9rale sells a caf\u00E9 in Z\u00FCrich"},
        {"iso-8859-15", "Soci\u00E9t\u00E9 G\u00E9n\u00E9rale pays \u20AC2 million in Z\u00FCrich"},
        {"windows-1250", "Micha\u0142 \u017B\u00F3\u0142kiewski buys a stake in \u0160koda in \u0141\u00F3d\u017A"},
        {"iso-8859-2", "Micha\u0142 \u017B\u00F3\u0142kiewski buys a stake in \u0160koda in \u0141\u00F3d\u017A"},
        {"windows-1251", "\u0413\u0430\u0437\u043F\u0440\u043E\u043C signs a deal in \u041C\u043E\u0441\u043A\u0432\u0430"},
        {"koi8-r", "\u0413\u0430\u0437\u043F\u0440\u043E\u043C signs a deal in \u041C\u043E\u0441\u043A\u0432\u0430"},
        {"iso-8859-7", "\u0397 \u0394\u0395\u0397 opens a plant in \u0391\u03B8\u03AE\u03BD\u03B1"},
        {"windows-1253", "\u0397 \u0394\u0395\u0397 opens a plant in \u0391\u03B8\u03AE\u03BD\u03B1"},
        {"windows-1254", "T\u00FCrk Hava Yollar\u0131 flies to \u0130stanbul"},
        {"iso-8859-9", "T\u00FCrk Hava Yollar\u0131 flies to \u0130stanbul"},
        {"shift_jis", "\u30C8\u30E8\u30BF opens a plant in \u6771\u4EAC"},
        {"euc-jp", "\u30C8\u30E8\u30BF opens a plant in \u6771\u4EAC"},
        {"gb2312", "\u817E\u8BAF opens an office in \u4E0A\u6D77"},
        {"gbk", "\u817E\u8BAF opens an office in \u4E0A\u6D77"},
        {"big5", "\u53F0\u7A4D\u96FB builds a plant in \u53F0\u5317"},
        {"euc-kr", "\uC0BC\uC131 opens a lab in \uC11C\uC6B8"},
    };
    return rows;
}

// The text in the named set (through Qt's codecs); "" when Qt here has none for it.
inline std::string encoded_in(const char* charset, const std::string& utf8)
{
    QStringEncoder encoder(charset);
    if (!encoder.isValid())
        return {};
    const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace test_support
