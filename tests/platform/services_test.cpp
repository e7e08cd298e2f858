/*
 * Checks the services the program stands on: text brought into Windows-1252, folders and paths,
 * the registry file, locks and recorded dialogs. The letter tables send the same text in as UTF-8
 * bytes and as a QString against one expected result, so the two roads cannot drift apart. Tests
 * that touch files do so in a temporary install folder. The program path, the program files folder
 * and the dialogs are shared by the whole process, so the tests that replace them put them back at
 * their end.
 */
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/locks.h"
#include "platform/registry.h"
#include "platform/text_codec.h"
#include "support/temp_install.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

TEST(TextCodec, Windows1252Table)
{
    // The rows gather between 0x80 and 0x9F, where Windows-1252 differs from Latin-1. 0x81 has no
    // character of its own in the set and maps to the control U+0081, which keeps the conversion
    // reversible.
    const struct {
        unsigned char byte;
        const char* utf8;
    } rows[] = {
        {0x41, "A"},           {0x80, "\u20AC"}, {0x85, "\u2026"}, {0x91, "\u2018"}, {0x92, "\u2019"},
        {0x93, "\u201C"},      {0x94, "\u201D"}, {0x96, "\u2013"}, {0x97, "\u2014"}, {0x99, "\u2122"},
        {0x9F, "\u0178"},      {0xA0, "\u00A0"}, {0xA3, "\u00A3"}, {0xBD, "\u00BD"}, {0xE9, "\u00E9"},
        {0xFF, "\u00FF"},      {0x81, "\u0081"},
    };
    for (const auto& r : rows) {
        const std::string byte(1, static_cast<char>(r.byte));
        EXPECT_EQ(cp1252_to_utf8(byte), r.utf8) << int(r.byte);
        EXPECT_EQ(utf8_to_cp1252(r.utf8), byte) << int(r.byte);
        EXPECT_EQ(cp1252_to_qstring(byte), QString::fromUtf8(r.utf8)) << int(r.byte);
        EXPECT_EQ(qstring_to_cp1252(QString::fromUtf8(r.utf8)), byte) << int(r.byte);
    }
    // Every byte value in one string, zero included: on the way to UTF-8 or QString and back, no
    // byte may be lost and no two may merge.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
    EXPECT_EQ(qstring_to_cp1252(cp1252_to_qstring(all)), all);
    // Starts at 1 because cp1252_byte answers '\0' for a character outside the set, so byte 0
    // could not be told from a failure.
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(cp1252_byte(cp1252_to_qstring(all.substr(b, 1)).at(0).unicode()), all[b]) << b;
    EXPECT_EQ(cp1252_byte(U'\u0141'), '\0');
    // An ideograph has no nearer letter; a pictograph gives nothing.
    EXPECT_EQ(qstring_to_cp1252(QString::fromUtf8("\u4E2D\U0001F600x")), "_x");
    // The literals are split because a hex escape takes in every hex digit after it: the 5 would
    // otherwise become part of the pound sign's escape.
    EXPECT_EQ(utf8_to_cp1252("\xC2\xA3" "5 \xE2\x82\xAC"), "\xA3" "5 \x80");
}

// Letters the 8-bit set lacks are stored as their nearest letters, never as a '?' that would
// end a sentence; every road into the set (UTF-8 bytes, Qt text) gives the same text.
TEST(TextCodec, LettersBeyondTheSetBecomeTheirNearestLetters)
{
    // A letter the set holds keeps its own byte, as U+00F3 stays 0xF3, and only the others are
    // replaced, as U+0141 by L. The thin space U+2009 becomes a plain blank, while the zero-width
    // space, the U+FEFF mark and a combining accent vanish, which leaves abc of the row that mixes
    // them in.
    const struct {
        const char* utf8;
        const char* cp1252;
    } rows[] = {
        {"\u0141ukasz Dvo\u0159\u00E1k", "Lukasz Dvor\xE1k"},
        {"Tom\u00E1\u0161 Dvo\u0159\u00E1k", "Tom\xE1\x9A Dvor\xE1k"},  // \u0161 is in the set
        {"\u0142\u00F3d\u017A \u017Bywiec \u0104\u0105\u0118\u0119\u0106\u0107\u0143\u0144\u015A\u015B\u0179",
         "l\xF3" "dz Zywiec AaEeCcNnSsZ"},
        {"Erd\u0151s \u0170ber \u0150\u0171", "Erdos Uber Ou"},
        {"\u0218tefan \u021Airiac \u0103\u00EE\u0219\u021B", "Stefan Tiriac a\xEEst"},
        {"\u010Ce\u0161ka \u0160koda \u011Bl \u016F \u0148 \u0165 \u010F", "Ce\x9Aka \x8Akoda el u n t d"},
        {"\u0110uro \u0111 \u0130stanbul \u0131 \u011F \u015F", "Duro d Istanbul i g s"},
        {"Ma\u010Dek \u017Dalec \u0101 \u0113 \u012B \u016B \u0137 \u013C \u0146", "Macek \x8E" "alec a e i u k l n"},
        {"\u0413\u0430\u0437\u043F\u0440\u043E\u043C", "Gazprom"},
        {"\uFB01nance \u2212 5\u2009% \u2010 \u2011 \u2032 \u2033", "finance - 5 % - - ' \""},
        {"a\u200Bb\uFEFFc\u0301", "abc"},
        {"\u2018it\u2019s\u2019 \u2014 \u201Cok\u201D", "\x91it\x92s\x92 \x97 \x93ok\x94"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.utf8);
        EXPECT_EQ(utf8_to_cp1252(r.utf8), r.cp1252);
        EXPECT_EQ(qstring_to_cp1252(QString::fromUtf8(r.utf8)), r.cp1252);
    }
    EXPECT_EQ(nearest_cp1252(0x0141), "L");
    EXPECT_EQ(nearest_cp1252(0x00E9), "\xE9");
}

// Greek is written in Latin letters by ELOT 743, pairs of letters and capitals included; a
// letter of a script with no such standard (Chinese, Arabic) is one mark that ends no sentence
// and means nothing to a search expression, while the punctuation of those scripts keeps its
// meaning. Every road into the set gives the same text, so that a name typed finds it.
TEST(TextCodec, GreekIsTransliteratedAndOtherScriptsKeepTheirPlace)
{
    // Neighbours decide some letters. Upsilon after a vowel is v before rho (Evropi) but f before
    // tau (afto), and an accent on the first vowel breaks the pair, which gives aylos. Double
    // gamma is ng, and mu with pi is B at the start of a word but mp inside it, hence Bampis.
    // Theta is Th in Thessaloniki but TH in a word of capitals. Three ideographs give three marks,
    // so the length of a name is kept, and Arabic digits and their decimal sign come out as 3.5.
    const struct {
        const char* utf8;
        const char* cp1252;
    } rows[] = {
        {"\u0391\u03B8\u03AE\u03BD\u03B1", "Athina"},
        {"\u0398\u03B5\u03C3\u03C3\u03B1\u03BB\u03BF\u03BD\u03AF\u03BA\u03B7", "Thessaloniki"},
        {"\u03A0\u03B5\u03B9\u03C1\u03B1\u03B9\u03AC\u03C2", "Peiraias"},
        {"\u0395\u03C5\u03C1\u03CE\u03C0\u03B7 \u03B1\u03C5\u03C4\u03CC", "Evropi afto"},
        {"\u03A0\u03B1\u03C0\u03B1\u03B4\u03CC\u03C0\u03BF\u03C5\u03BB\u03BF\u03C2", "Papadopoulos"},
        {"\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 \u03AC\u03B3\u03B3\u03B5\u03BB\u03BF\u03C2", "Giorgos angelos"},
        {"\u039C\u03C0\u03AC\u03BC\u03C0\u03B7\u03C2", "Bampis"},
        {"\u0398\u0395\u03A3\u03A3\u0391\u039B\u039F\u039D\u0399\u039A\u0397 \u03A7\u03B1\u03BD\u03B9\u03AC", "THESSALONIKI Chania"},
        {"\u03C0\u03C1\u03C9\u03C4\u03B5\u03CA\u03BD\u03B7 \u03AC\u03C5\u03BB\u03BF\u03C2", "proteini aylos"},
        {"\u1F08\u03B8\u1FC6\u03BD\u03B1\u03B9", "Athinai"},  // polytonic
        {"GSK \u738B\u5C0F\u660E.", "GSK ___."},
        {"\u0634\u0631\u0643\u0629 \u0623\u0631\u0627\u0645\u0643\u0648\u061F", "____ ______?"},
        {"\u0663\u066B\u0665 \u4E0A\u6D77\u3002\u5317\u4EAC\u3001", "3.5 __.__,"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.utf8);
        EXPECT_EQ(utf8_to_cp1252(r.utf8), r.cp1252);
        EXPECT_EQ(qstring_to_cp1252(QString::fromUtf8(r.utf8)), r.cp1252);
    }
    // The answer is text and not a byte, because one letter may need two: U+0398 gives Th.
    EXPECT_EQ(nearest_cp1252(0x0398), "Th");
    EXPECT_EQ(nearest_cp1252(0x03C9), "o");
    EXPECT_EQ(nearest_cp1252(0x4E2D), "_");
}

// UTF-16 and UTF-32 with a byte-order mark (either order), UTF-16 without one, and a reply's
// declared charset are read; a set nothing here reads is refused by name, never taken as
// empty text.
TEST(TextCodec, OutsideTextInOtherEncodingsIsReadOrRefusedByName)
{
    // One text carries ASCII, an accented letter, Greek to be transliterated and the euro sign,
    // whose byte is 0x80, so each encoding is followed all the way into the set.
    const std::string text = "Date,Close\nl\u00E9ger \u0391\u03B8\u03AE\u03BD\u03B1 \u20AC5\n";
    const std::string expected = "Date,Close\nl\xE9ger Athina \x80" "5\n";
    const QString q = QString::fromUtf8(text);
    // The length is passed because UTF-16 and UTF-32 bytes hold zeros, at which a plain C string
    // would end.
    const auto bytes = [](const QByteArray& b) { return std::string(b.constData(), b.size()); };
    // A mark is written only when the flag asks for it, and a new encoder for each call carries no
    // state from one row to the next.
    const auto encoded = [&](QStringConverter::Encoding e, bool bom) {
        QStringEncoder encoder(e, bom ? QStringConverter::Flag::WriteBom
                                      : QStringConverter::Flag::Default);
        return bytes(encoder.encode(q));
    };
    using enc = QStringConverter::Encoding;
    // An empty charset means the reply declared none, so the rows with neither mark nor charset
    // must be told by their bytes alone. The name utf-16 leaves the byte order open, and
    // little-endian bytes must still be read under it.
    const struct {
        std::string bytes;
        const char* charset;
    } rows[] = {
        {encoded(enc::Utf16LE, true), ""},  {encoded(enc::Utf16BE, true), ""},
        {encoded(enc::Utf32LE, true), ""},  {encoded(enc::Utf32BE, true), ""},
        {encoded(enc::Utf16LE, false), ""}, {encoded(enc::Utf16BE, false), ""},
        {encoded(enc::Utf16LE, false), "utf-16"}, {encoded(enc::Utf16LE, false), "UTF-16LE"},
        {encoded(enc::Utf16BE, false), "utf-16be"}, {encoded(enc::Utf8, true), ""},
        {encoded(enc::Utf16BE, true), "iso-8859-1"},  // the mark outweighs the header
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.charset);
        const outside_text read = decode_outside_text(r.bytes, r.charset);
        EXPECT_EQ(read.text, expected);
        EXPECT_EQ(read.refused, "");
    }
    EXPECT_EQ(decode_outside_text("caf\xE9", "windows-1252").text, "caf\xE9");
    // Another 8-bit set that Qt reads: a Greek page in ISO-8859-7.
    if (QStringDecoder("iso-8859-7").isValid()) {
        // Which named sets Qt can read depends on its build, hence the condition. Five Greek bytes
        // become six letters, since theta gives th.
        EXPECT_EQ(decode_outside_text("\xC1\xE8\xDE\xED\xE1", "ISO-8859-7").text, "Athina");
    }
    // A refusal leaves the text empty and names the charset in the other field, which is how a
    // caller tells it from input that was empty.
    const outside_text refused = decode_outside_text("abc", "x-no-such-set");
    EXPECT_EQ(refused.text, "");
    EXPECT_NE(refused.refused.find("x-no-such-set"), std::string::npos) << refused.refused;
    // The parameter's name and value are matched in any case, the quotes are dropped and the value
    // comes back in small letters.
    EXPECT_EQ(charset_of_content_type("text/csv; Charset=\"UTF-16\""), "utf-16");
    EXPECT_EQ(charset_of_content_type("text/html"), "");
}

// What says how outside text is written, in order: a byte-order mark, the reply's charset,
// the document's own declaration, the guess. A document that declares UTF-8 or the Western set
// is read by the guess; one that declares a set nothing reads is refused by name.
TEST(TextCodec, AMarkThenTheReplyThenTheDocumentsDeclarationDecide)
{
    const std::string greek = "\xC1\xE8\xDE\xED\xE1";  // Athina in ISO-8859-7
    const std::string xml = "<?xml version='1.0' encoding='ISO-8859-7'?><t>";
    const std::string meta = "<html><head><meta charset=iso-8859-7></head><p>";
    // The declaration stays in the result, so the expected text repeats it and only the bytes
    // after it change. Under a reply's utf-8 the Greek bytes form no valid sequence and stay as
    // they are. In the row with a mark, the three mark bytes disappear and CE 91, a capital alpha,
    // becomes A. A page that declares windows-1252 still has C3 A9 read as one UTF-8 letter,
    // because the guess decides there.
    const struct {
        std::string bytes;
        const char* charset;
        std::string text;
    } rows[] = {
        {xml + greek, "", xml + "Athina"},
        {meta + greek, "", meta + "Athina"},
        {"<meta http-equiv='content-type' content='text/html;charset=iso-8859-7'>" + greek, "",
         "<meta http-equiv='content-type' content='text/html;charset=iso-8859-7'>Athina"},
        {xml + greek, "windows-1252", xml + greek},  // the reply's charset first
        {xml + greek, "utf-8", xml + greek},
        {"\xEF\xBB\xBF" + xml + "\xCE\x91", "iso-8859-1", xml + "A"},  // the mark first
        {"<meta charset=\"utf-8\">caf\xE9 \xC3\xA9", "", "<meta charset=\"utf-8\">caf\xE9 \xE9"},
        {"<meta charset=\"windows-1252\">\xC3\xA9", "", "<meta charset=\"windows-1252\">\xE9"},
        {"<?xml version='1.0'?><t>caf\xE9", "", "<?xml version='1.0'?><t>caf\xE9"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bytes);
        const outside_text read = decode_outside_text(r.bytes, r.charset);
        EXPECT_EQ(read.text, r.text);
        EXPECT_EQ(read.refused, "");
    }
    // No charset is passed, so the name in the refusal can only come from the document.
    const outside_text refused = decode_outside_text("<?xml version=\"1.0\" encoding=\"x-nothing\"?>");
    EXPECT_EQ(refused.text, "");
    EXPECT_NE(refused.refused.find("x-nothing"), std::string::npos) << refused.refused;

    // A file that reads the same a line at a time can be read in pieces.
    EXPECT_TRUE(decodes_line_by_line("Date,Close\n27-Nov-06,1\n"));
    EXPECT_TRUE(decodes_line_by_line("<meta charset=utf-8>caf\xC3\xA9"));
    // The declared set governs all the lines after it, and a later line read by itself would not
    // carry the declaration.
    EXPECT_FALSE(decodes_line_by_line(xml));
    // The length is given because the literal holds zeros. D 0 a 0 is little-endian UTF-16, where
    // a line end takes two bytes, so cutting after the newline byte would split a character.
    EXPECT_FALSE(decodes_line_by_line(std::string("D\0a\0", 4)));
    // The big-endian UTF-16 mark stands only at the start, so later lines would be read without
    // it.
    EXPECT_FALSE(decodes_line_by_line("\xFE\xFF"));
}

// Text of mixed bytes: UTF-8 where the bytes are well-formed sequences, Windows-1252 elsewhere.
TEST(TextCodec, MixedBytesAreReadSequenceBySequence)
{
    // F4 90 80 80 has the shape of a sequence but lies beyond U+10FFFF, so its four bytes pass
    // through singly. In the last row the runs before each sequence are 16, 7, 8 and 9 bytes long,
    // which puts the first non-ASCII byte on a word's edge, just before it and just after it.
    const struct {
        std::string bytes;
        std::string cp1252;
        bool has_utf8;
    } rows[] = {
        {"caf\xC3\xA9 in Z\xC3\xBCrich, it\x92s Cr\xC3\xA8me", "caf\xE9 in Z\xFCrich, it\x92s Cr\xE8me", true},
        {"caf\xE9 \xA3" "5 it\x92s", "caf\xE9 \xA3" "5 it\x92s", false},
        // Overlong forms, surrogates and cut sequences are single bytes.
        {"\xC0\xAF \xE0\x80\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xC3", "\xC0\xAF \xE0\x80\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xC3", false},
        {"\xEF\xBB\xBF" "Cr\xC3\xA9" "dit", "Cr\xE9" "dit", true},
        {"\xC5\x81ukasz \x96 \xE9t\xE9", "Lukasz \x96 \xE9t\xE9", true},
        // Long runs of ASCII, read eight bytes at a time, ending at every place of a word.
        {"sixteen letters.\xC3\xA9seven..\xC3\xA9" "eight...\xC3\xA9" "nine.....\x92",
         "sixteen letters.\xE9seven..\xE9" "eight...\xE9" "nine.....\x92", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bytes);
        // True needs at least one well-formed sequence of several bytes; a lone 0x92 or 0xE9 does
        // not count.
        EXPECT_EQ(has_utf8_sequence(r.bytes), r.has_utf8);
        EXPECT_EQ(decode_outside_text(r.bytes).text, r.cp1252);
    }
}

TEST(Folders, ListingAndSearch)
{
    // CSV is a file name without an extension and deep.csv lies a level down: a search for *.csv
    // must pass over both.
    test_support::temp_install install;
    install.write_file("data/a.csv", "");
    install.write_file("data/B.CSV", "");
    install.write_file("data/c.Csv", "");
    install.write_file("data/d.txt", "");
    install.write_file("data/CSV", "");
    install.write_file("data/x_UK_1.info", "");
    install.write_file("data/x_US_1.info", "");
    install.write_file("data/sub/deep.csv", "");
    const std::string data = install.path("data");

    // Names are sorted by byte value, so the capital B stands before a.
    EXPECT_EQ(list_files(data, "*.csv"), (std::vector<std::string>{"B.CSV", "a.csv", "c.Csv"}));
    EXPECT_EQ(list_files(data, "*_UK*.info"), (std::vector<std::string>{"x_UK_1.info"}));
    EXPECT_EQ(list_files(data, "*_uk*.info"), std::vector<std::string>{});  // only the extension ignores case
    EXPECT_EQ(list_files(data, "?.txt"), (std::vector<std::string>{"d.txt"}));
    // The seven files directly in data; the folder sub is not counted.
    EXPECT_EQ(list_files(data, "*").size(), 7u);
    EXPECT_EQ(list_folders(data), (std::vector<std::string>{"sub"}));
    EXPECT_TRUE(list_files(install.path("missing"), "*").empty());

    install.write_file("tree/b/target.txt", "");
    install.write_file("tree/a/x/target.txt", "");
    // The file under a is found although it lies deeper than the one under b and was made later,
    // so neither depth nor age may decide.
    EXPECT_EQ(find_file_in_tree(install.path("tree"), "target.txt"), install.path("tree/a/x/target.txt"));
    EXPECT_EQ(find_file_in_tree(install.path("tree"), "none.txt"), "");
    // Joined to the root, this name leads back to the tree folder itself, which exists, and yet it
    // must count as not found.
    EXPECT_EQ(find_file_in_tree(install.path("tree"), "../tree"), "");

    EXPECT_TRUE(file_exists(install.path("data/a.csv")));
    EXPECT_FALSE(file_exists(data));
    EXPECT_TRUE(folder_exists(data));
    EXPECT_FALSE(folder_exists(install.path("data/a.csv")));
    EXPECT_TRUE(force_folders(install.path("new/one/two")));
    EXPECT_TRUE(folder_exists(install.path("new/one/two")));
    // a.csv is a file, so no folder can be made below it; the failure comes back as an answer, not
    // as an exception.
    EXPECT_FALSE(force_folders(install.path("data/a.csv/sub")));
}

TEST(Folders, ConfigAndProgramFolders)
{
    test_support::temp_install install;
    EXPECT_EQ(config_folder(), install.config_dir());
    EXPECT_EQ(program_files_folder(), "/opt");
    // The trailing slash is not kept, so a caller can append a slash and a name without doubling
    // it. An empty folder brings /opt back.
    set_program_files_folder(install.root() + "/");
    EXPECT_EQ(program_files_folder(), install.root());
    set_program_files_folder("");
    EXPECT_EQ(program_files_folder(), "/opt");

    EXPECT_TRUE(file_exists(program_path()));
    EXPECT_EQ(program_folder(), std::filesystem::path(program_path()).parent_path().string());
    // This path need not exist on the machine that runs the test, as the folder is expected to be
    // the path's text up to the last slash.
    set_program_path("/usr/lib/velmora/VelmoraFree");
    EXPECT_EQ(program_folder(), "/usr/lib/velmora");
    set_program_path("");
}

TEST(Registry, ReadsTheKeyValueFile)
{
    test_support::temp_install install;
    EXPECT_EQ(read_registry_string("Software/VelmoraFree", "Path"), "");  // no file
    // Path stands in two sections with the wrong one first, so a reader that ignored the headings
    // would answer /wrong. The blanks around the sign and before the line end must be trimmed
    // away.
    test_support::write_bytes(registry_file(),
                              "; written by the set-up\r\n"
                              "[Software/Other]\r\n"
                              "Path=/wrong\r\n"
                              "[Software/VelmoraFree]\r\n"
                              "Path = /home/me/velmora \r\n"
                              "Empty=\r\n");
    EXPECT_EQ(read_registry_string("Software/VelmoraFree", "Path"), "/home/me/velmora");
    // Section and name match in any case, backslashes count as slashes and one at the end is
    // ignored.
    EXPECT_EQ(read_registry_string("SOFTWARE\\VelmoraFree\\", "path"), "/home/me/velmora");
    // An empty value, a missing name, a missing section and a missing file all read as an empty
    // string, so the answer alone does not tell them apart.
    EXPECT_EQ(read_registry_string("Software/VelmoraFree", "Empty"), "");
    EXPECT_EQ(read_registry_string("Software/VelmoraFree", "Missing"), "");
    EXPECT_EQ(read_registry_string("Software/Missing", "Path"), "");

    // The three writes take different roads: replacing a value, adding a name to a section that
    // exists and adding a section. The reads after them also check that the other section is left
    // alone.
    EXPECT_TRUE(write_registry_string("Software/VelmoraFree", "Path", "/new"));
    EXPECT_TRUE(write_registry_string("Software/VelmoraFree", "Version", "2"));
    EXPECT_TRUE(write_registry_string("Software\\Third", "A", "b"));
    EXPECT_EQ(read_registry_string("Software/VelmoraFree", "Path"), "/new");
    EXPECT_EQ(read_registry_string("Software/VelmoraFree", "Version"), "2");
    EXPECT_EQ(read_registry_string("Software/Other", "Path"), "/wrong");
    EXPECT_EQ(read_registry_string("Software/Third", "A"), "b");
    // Written as it is, this value would be read back as a second entry, b=c, so the write is
    // refused.
    EXPECT_FALSE(write_registry_string("Software/VelmoraFree", "Path", "a\nb=c"));
}

TEST(Locks, CriticalSectionIsReentrant)
{
    critical_section cs;
    cs.enter();
    EXPECT_TRUE(cs.try_enter());  // the same thread again
    // Starts as true, so the check below passes only if the other thread ran and was turned away.
    std::atomic<bool> other_got_it{true};
    std::thread([&] { other_got_it = cs.try_enter(); }).join();
    EXPECT_FALSE(other_got_it);
    // One leave for each successful entry; after the first alone, the section would still be held.
    cs.leave();
    cs.leave();
    std::thread([&] {
        other_got_it = cs.try_enter();
        // The thread that took the section must also leave it, or the locks below would wait for
        // ever.
        if (other_got_it)
            cs.leave();
    }).join();
    EXPECT_TRUE(other_got_it);
    {
        std::scoped_lock lock(cs);
        std::scoped_lock again(cs);
    }
}

TEST(Locks, EventSetResetAndTimedWait)
{
    event manual;
    EXPECT_FALSE(manual.wait_for(20ms));
    std::thread setter([&] {
        std::this_thread::sleep_for(30ms);
        manual.set();
    });
    // Five seconds is only the upper bound: the wait ends when the setter sets the event, about 30
    // ms after it starts.
    EXPECT_TRUE(manual.wait_for(5s));
    setter.join();
    EXPECT_TRUE(manual.is_set());
    EXPECT_TRUE(manual.wait_for(0ms));  // stays set
    manual.reset();
    EXPECT_FALSE(manual.wait_for(10ms));

    // Starts set and lets a single wait through, unlike the event above, which stays set until
    // reset() is called.
    event automatic(false, true);
    EXPECT_TRUE(automatic.wait_for(0ms));
    EXPECT_FALSE(automatic.wait_for(10ms));  // the first wait took it
}

TEST(Dialogs, RecordingImplementationAnswersFromQueues)
{
    auto recorder = std::make_unique<recording_dialogs>();
    // Taken before the pointer is moved: the recorder lives on as the installed dialogs, and this
    // reference is then the test's way to its queues and lists.
    recording_dialogs& rec = *recorder;
    auto previous = install_dialogs(std::move(recorder));
    rec.yes_no_answers = {true};
    rec.file_answers = {"/tmp/a.csv"};

    show_message("Saved");
    show_error("Could not initialize : VelmoraFree");
    EXPECT_TRUE(ask_yes_no("Overwrite?"));
    EXPECT_FALSE(ask_yes_no("Again?"));  // empty queue answers No
    EXPECT_EQ(current_dialogs().open_file("Open", "/tmp", "CSV files (*.csv)"), "/tmp/a.csv");
    // The only queued file answer went to open_file, so this request gets an empty path.
    EXPECT_EQ(current_dialogs().save_file("Save", "/tmp", "CSV files (*.csv)"), "");

    // Questions are recorded in one list with the notices, in the order asked, while file requests
    // have a list of their own.
    ASSERT_EQ(rec.messages.size(), 4u);
    EXPECT_EQ(rec.messages[0].kind, message_kind::information);
    EXPECT_EQ(rec.messages[0].caption, "VelmoraFree");
    EXPECT_EQ(rec.messages[0].text, "Saved");
    EXPECT_EQ(rec.messages[1].kind, message_kind::error);
    EXPECT_EQ(rec.messages[1].text, "Could not initialize : VelmoraFree");
    EXPECT_EQ(rec.messages[2].kind, message_kind::question);
    EXPECT_EQ(rec.messages[2].text, "Overwrite?");
    ASSERT_EQ(rec.file_requests.size(), 2u);
    EXPECT_FALSE(rec.file_requests[0].save);
    EXPECT_TRUE(rec.file_requests[1].save);
    EXPECT_EQ(rec.file_requests[1].filter, "CSV files (*.csv)");

    // The recorder is handed back here and destroyed with the unused result, so rec must not be
    // touched afterwards.
    install_dialogs(std::move(previous));
}

} // namespace
