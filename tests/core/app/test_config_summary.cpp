/*
 * Checks how a settings record is turned into a list of fields, each with a key, a text for people
 * and a JSON value. DescribeConfig builds that list from the file paths, the record and the two
 * starting folders of the file boxes. FormatConfigText and FormatConfigJson then lay the list out.
 * The file also checks ColourInWords, which renders a stored colour word, and DirectoryFieldFor,
 * which turns a folder argument into the stored folder text or a problem.
 */
#include "app/ConfigSummary.h"

#include "tests/core/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// The record is zero-initialised first because WriteFreshSettings sets only its own bytes and
// leaves every other byte as it finds it.
SettingsRecord freshRecord()
{
    SettingsRecord r {};
    WriteFreshSettings(r);
    return r;
}

// Searches the fields in order and throws when the key is absent, so a missing field fails the
// case with its key named.
const ConfigField& field(const std::vector<ConfigField>& fields, const std::string& key)
{
    for (const ConfigField& f : fields)
        if (f.key == key)
            return f;
    throw std::runtime_error("no field " + key);
}

} // namespace

TEST(ConfigSummary, ColoursInWords)
{
    // Colours are stored with red in the low byte, so the text reverses the bytes: 0xCC6633 holds
    // red 0x33, green 0x66 and blue 0xCC, and reads "#3366CC". As these cases show, a word with
    // the 0x80000000 flag names a system colour by its low bits, and any other word with a high
    // byte set is printed as raw hex.
    EXPECT_EQ(ColourInWords(0x808080), "#808080");
    EXPECT_EQ(ColourInWords(0x00FFFF), "#FFFF00"); // 0x00BBGGRR: red and green
    EXPECT_EQ(ColourInWords(0xCC6633), "#3366CC");
    EXPECT_EQ(ColourInWords(kButtonFaceColour), "system colour 15 (button face)");
    EXPECT_EQ(ColourInWords(0x80000005), "system colour 5");
    EXPECT_EQ(ColourInWords(0x12345678), "0x12345678");
}

TEST(ConfigSummary, FreshRecordInWordsAndJson)
{
    SettingsRecord r = freshRecord();
    r.CurveDirectory.assign("/home/ann/curves/");
    r.PrintLandscape = 1;
    r.SerialResistor = 0.2f;
    r.ImpedanceBase = 125; // tenths of an Ohm, as the axis labels read them
    // The first pair holds the file that was read and the file to save to. The second pair holds
    // the starting folders of the curve box and the picture box.
    const std::vector<ConfigField> fields
        = DescribeConfig({"/site/VOXA32VW.CFG", "/home/ann/.config/voxa32vw/VOXA32VW.CFG"}, r,
            {"/usr/share/voxa32vw/curves/", "/home/ann/Pictures/"});
    struct Case {
        const char* key;
        const char* text;
        const char* json;
    };
    // Text is quoted in JSON, flags become true or false, and numbers are bare. For example,
    // ImpedanceBase 125, stored in tenths, becomes 12.5 in both forms.
    for (const Case& c : {
             Case {"file", "/site/VOXA32VW.CFG", "\"/site/VOXA32VW.CFG\""},
             Case {"saveFile", "/home/ann/.config/voxa32vw/VOXA32VW.CFG",
                 "\"/home/ann/.config/voxa32vw/VOXA32VW.CFG\""},
             Case {"gridColour", "#808080", "\"#808080\""},
             Case {"axisPanelColour", "system colour 15 (button face)",
                 "\"system colour 15 (button face)\""},
             Case {"curveDirectory", "/home/ann/curves/", "\"/home/ann/curves/\""},
             Case {"bmpDirectory", "(empty: the file box starts in /home/ann/Pictures/)", "\"\""},
             Case {"printLandscape", "landscape", "true"},
             Case {"printToBmp", "the printer", "false"},
             Case {"soundOn", "off", "false"},
             Case {"serialResistor", "0.2 Ohm", "0.2"},
             Case {"referenceVoltage", "2.83 V", "2.83"},
             Case {"levelRange", "60 dB", "60"},
             Case {"impedanceStep", "5 Ohm", "5"}, // the fresh axis runs 0, 5, 10 Ohm
             Case {"impedanceBase", "12.5 Ohm", "12.5"},
             Case {"windowWidth", "640 pixels", "640"},
             Case {"windowState", "normal", "\"normal\""},
             Case {"splashLine1", "(empty)", "\"\""},
             Case {"responseUnit", "dBSPL/W/m", "\"dBSPL/W/m\""},
         }) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(field(fields, c.key).text, c.text);
        EXPECT_EQ(field(fields, c.key).json, c.json);
    }

    // Labels are padded to a fixed column. "Configuration file:" is 19 characters plus 13 spaces,
    // and "Serial resistor:" is 16 plus 16, so both values start after 32 characters.
    const std::string text = FormatConfigText(fields);
    EXPECT_NE(text.find("Configuration file:             /site/VOXA32VW.CFG\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Serial resistor:                0.2 Ohm\n"), std::string::npos) << text;
    // JSON puts each field on its own line, indented two spaces. "file" comes first and "soundOn"
    // last, with no comma after the last one.
    const std::string json = FormatConfigJson(fields);
    EXPECT_TRUE(json.starts_with("{\n  \"file\": \"/site/VOXA32VW.CFG\",\n")) << json;
    EXPECT_TRUE(json.ends_with("\n  \"soundOn\": false\n}\n")) << json;
}

// When the read and save paths are equal, saveFile is left out, so gridColour moves up to index 1.
// An empty picture-box folder falls back to the curve box's folder.
TEST(ConfigSummary, OneFileAndEmptyBmpDirectoryAsTheCurveBox)
{
    SettingsRecord r = freshRecord();
    r.SerialResistor = std::numeric_limits<float>::infinity();
    const std::vector<ConfigField> fields
        = DescribeConfig({"/opt/v/VOXA32VW.CFG", "/opt/v/VOXA32VW.CFG"}, r, {"/opt/v/", ""});
    EXPECT_EQ(fields[1].key, "gridColour"); // no second file
    EXPECT_EQ(field(fields, "bmpDirectory").text, "(empty: the file box starts in /opt/v/)");
    // JSON has no infinity, so a non-finite resistor is written as null.
    EXPECT_EQ(field(fields, "serialResistor").json, "null");
}

// DirectoryFieldFor resolves an argument to its absolute, link-free folder and adds a trailing
// '/'. It keeps an empty argument empty without a problem, and for a missing path or a plain file
// it returns empty text plus a reason.
TEST(ConfigSummary, DirectoryFieldIsTheAbsoluteFolderWithASlash)
{
    TempDir tmp;
    // Canonical, so the expectations hold even when the temporary folder's own path passes through
    // links.
    const std::string real = std::filesystem::canonical(tmp.dir()).string() + "/";
    std::filesystem::create_directory(tmp.dir() + "curves");
    std::ofstream(tmp.dir() + "file") << "x";
    std::filesystem::create_directory_symlink(tmp.dir() + "curves", tmp.dir() + "link");
    std::string deep = tmp.dir();
    // Each round adds 51 characters until the path has at least 300, which is past the 255 limit.
    while (deep.size() < 300)
        deep += std::string(50, 'd') + "/";
    std::filesystem::create_directories(deep);

    struct Case {
        std::string argument, text, problem;
    };
    for (const Case& c : {
             Case {"", "", ""},
             Case {tmp.dir() + "curves", real + "curves/", ""},
             Case {tmp.dir() + "curves/", real + "curves/", ""},
             Case {tmp.dir() + "curves/../curves/.", real + "curves/", ""},
             Case {tmp.dir() + "link", real + "curves/", ""},
             Case {"/", "/", ""},
             Case {tmp.dir() + "missing", "", "no such directory"},
             Case {tmp.dir() + "file", "", "not a directory"},
         }) {
        SCOPED_TRACE(c.argument);
        const DirectoryFieldText got = DirectoryFieldFor(c.argument);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.problem, c.problem);
    }
    const DirectoryFieldText tooLong = DirectoryFieldFor(deep);
    EXPECT_EQ(tooLong.text, "");
    EXPECT_NE(tooLong.problem.find("at most 255"), std::string::npos) << tooLong.problem;

    // A path of exactly 255 characters with its '/' fits.
    std::string fits = real;
    // The folder is padded to 254 characters, so with the added '/' the stored text is exactly
    // 255.
    fits += std::string(254 - fits.size(), 'f');
    std::filesystem::create_directory(fits);
    EXPECT_EQ(DirectoryFieldFor(fits).text, fits + "/");
    EXPECT_EQ(DirectoryFieldFor(fits).text.size(), 255u);
}
