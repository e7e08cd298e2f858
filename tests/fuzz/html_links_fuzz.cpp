// HTML to text and page links: the clean-up never lengthens a text and leaves no run of
// whitespace it folds; links are found where their attributes stand and resolve as a browser
// resolves them (Qt's QUrl, for addresses it reads the same way).
#include <algorithm>

#include <QString>
#include <QUrl>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "text/string_helpers.h"
#include "web/character_references.h"
#include "web/html_tags.h"
#include "web/html_text.h"
#include "web/page_links.h"

namespace {

void check_html(const std::string& page)
{
    std::string text = page;
    html_to_text(text);
    FUZZ_CHECK(text.size() <= page.size(), fuzz::shown(page));
    FUZZ_CHECK(text.find("  ") == std::string::npos && text.find("\n\n") == std::string::npos &&
                   text.find("\t\t") == std::string::npos,
               fuzz::shown(page) + " gave " + fuzz::shown(text));
    // Without tags or entities only the dots and the whitespace change.
    if (page.find_first_of("<&") == std::string::npos) {
        std::string plain = page;
        replace_all(plain, "...", "-");
        fold_whitespace(plain);
        FUZZ_CHECK(text == plain, fuzz::shown(page));
    }
    // Each pass on its own never lengthens the text either.
    using pass = void (*)(std::string&);
    for (const pass p : {pass(strip_img_elements), pass(strip_div_elements),
                         pass(strip_p_elements), pass(strip_heading_elements),
                         pass(strip_font_elements), pass(strip_span_elements),
                         pass(decode_html_entities), pass(fold_whitespace)}) {
        std::string t = page;
        p(t);
        FUZZ_CHECK(t.size() <= page.size(), fuzz::shown(page));
    }
    // So do the passes that take out what is no page text.
    for (const pass p : {pass(remove_non_text_elements), pass(decode_page_entities),
                         pass([](std::string& t) {
                             remove_elements_where(t, [](const html_tag& tag) {
                                 return !html_attribute(tag.text, "class").empty();
                             });
                         })}) {
        std::string t = page;
        p(t);
        FUZZ_CHECK(t.size() <= page.size(), fuzz::shown(page));
    }
}

// Bytes from a small alphabet, so that QUrl reads the address as it stands.
std::string url_text(FuzzedDataProvider& input, std::size_t max, std::string_view alphabet)
{
    std::string out;
    const std::size_t n = input.ConsumeIntegralInRange<std::size_t>(0, max);
    for (std::size_t i = 0; i < n; ++i)
        out += alphabet[input.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)];
    return out;
}

bool has_dot_segment(std::string path)
{
    path = path.substr(0, path.find('?'));
    return path.find("/./") != std::string::npos || path.find("/../") != std::string::npos ||
           path.ends_with("/.") || path.ends_with("/..");
}

void check_links(FuzzedDataProvider& input)
{
    std::string host = "h" + url_text(input, 3, "abc019");
    if (input.ConsumeBool())
        host += "." + url_text(input, 3, "abc") + "x";
    std::string path = url_text(input, 24, "/ab.c");
    if (!path.empty())
        path.insert(0, "/");
    std::string base = "http://" + host + path;
    if (input.ConsumeBool())
        base += "?" + url_text(input, 6, "ab=/.");
    const std::string link = url_text(input, 24, "/ab.?#=");
    const std::string resolved = resolve_link(link, base);

    // The page's site and folder lead every address made from them.
    const std::string root = url_site_root(base);
    FUZZ_CHECK(url_folder(base).starts_with(root), fuzz::shown(base));
    FUZZ_CHECK(resolve_link("/", base) == root + "/", fuzz::shown(base));

    // A browser takes "." and ".." out of a page's own address when it loads the page; the
    // addresses given here are taken as they stand, so only clean ones are compared.
    // QUrl also writes a second "#" escaped; the program leaves every byte as it stands.
    if (has_dot_segment(path) || std::count(link.begin(), link.end(), '#') > 1)
        return;
    const QUrl target = QUrl(QString::fromLatin1(base)).resolved(QUrl(QString::fromLatin1(link)));
    if (!target.isValid())
        return;  // "//./a": no host QUrl takes
    const QString expected = target.toString(QUrl::FullyEncoded);
    FUZZ_CHECK(QString::fromLatin1(resolved) == expected,
               "link " + fuzz::shown(link) + " on " + fuzz::shown(base) + " gave " +
                   fuzz::shown(resolved) + ", QUrl " + expected.toStdString());
}

void check_page_links(const std::string& page, const std::string& address)
{
    const auto links = extract_page_links(page, address);
    if (page.empty()) {
        FUZZ_CHECK(links == nullptr, "");
        return;
    }
    FUZZ_CHECK(links != nullptr, fuzz::shown(page));
    int previous = -1;
    for (const text_match& link : *links) {
        FUZZ_CHECK(link.offset > previous, fuzz::shown(page));
        previous = link.offset;
        const auto at = static_cast<std::size_t>(link.offset);
        FUZZ_CHECK(at >= 6 && at <= page.size(), fuzz::shown(page));
        const std::string_view key = std::string_view(page).substr(at - 6, 6);
        FUZZ_CHECK(key == "href=\"" || key == "HREF=\"", fuzz::shown(page));
        const std::size_t quote = page.find('"', at);
        const std::string value(trimmed_view(
            std::string_view(page).substr(at, quote == std::string::npos ? quote : quote - at),
            "\n \t\r"));
        FUZZ_CHECK(link.text == resolve_link(value, address), fuzz::shown(page));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        check_html(input.ConsumeRemainingBytesAsString());
        break;
    case 1:
        check_links(input);
        break;
    default: {
        const std::string address = input.ConsumeRandomLengthString(40);
        const std::string page = input.ConsumeRemainingBytesAsString();
        check_page_links(page, address);
        // Any address and any link resolve to an address with a scheme, which resolves to
        // itself again.
        const std::string once = resolve_link(page.substr(0, 64), address);
        FUZZ_CHECK(resolve_link(once, "http://example.com/a/") == once, fuzz::shown(once));
        break;
    }
    }
    return 0;
}
