/*
 * Puts the parser and the formatter of complex number lists, and then the form that edits one
 * record, through tables and small scenarios. The form tests open a DescriptionForm on a file or
 * folder of a small catalog, take the input it would give back unchanged, alter some fields and
 * call Save. They then check the returned Problem together with the record, because Save writes in
 * steps and a refusal can leave the earlier steps done. Texts cross two borders on the way: names
 * are held in code page 1251, and a line break is "\n" in the form but "\r\n" in the record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "text/Encoding.h"
#include "tree/ComplexesText.h"
#include "tree/DescriptionForm.h"

namespace nemra {
namespace {

using Problem = DescriptionForm::Problem;

// `list` is the expected outcome even when `ok` is false, because the numbers read before the
// failure stay: "3,,15" is refused and still gives {3}.
struct ComplexesCase {
    const char* name;
    const char* text;
    bool ok;
    std::vector<ComplexId> list;
};

class ReadComplexesTest : public ::testing::TestWithParam<ComplexesCase> {};

TEST_P(ReadComplexesTest, ReadsAsTyped) {
    const ComplexesCase& c = GetParam();
    // The list starts with a number that no row expects, so appending to old contents, or leaving
    // them when the text is empty or refused, would show.
    std::vector<ComplexId> list = {99};
    EXPECT_EQ(ReadComplexes(c.text, list), c.ok);
    EXPECT_EQ(list, c.list);
}

// One character after a number is taken as its separator, whatever it is, and blanks may follow
// it. So "3, 15" reads, but in "3 , 5" the blank is the separator and the comma stands where a
// number must begin. Zero ends the list and only an empty rest may follow. That test comes before
// the cut to 16 bits: 65536 is not zero, so it is kept and becomes 0. 99999999999 sticks at
// 0x7FFFFFFF, whose low half 0xFFFF is -1; the lower limit 0x80000000 leaves 0, and the 4 after it
// is still read.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadComplexesTest,
    ::testing::Values(ComplexesCase{"Empty", "", true, {}},
                      ComplexesCase{"CommaBlank", "3, 15, 27", true, {3, 15, 27}},
                      ComplexesCase{"Blank", "3 15", true, {3, 15}},
                      ComplexesCase{"Semicolon", "3;15", true, {3, 15}},
                      ComplexesCase{"TrailingComma", "3,", true, {3}},
                      ComplexesCase{"TrailingCommaBlank", "3, ", true, {3}},
                      ComplexesCase{"RepeatsStay", "3, 15, 3", true, {3, 15, 3}},
                      ComplexesCase{"Negative", "-4", true, {-4}},
                      ComplexesCase{"LetterIsSeparator", "12a", true, {12}},
                      ComplexesCase{"ZeroEnds", "3, 0", true, {3}},
                      ComplexesCase{"ZeroAlone", "0", true, {}},
                      ComplexesCase{"LeadingSpaceAndPlus", " \t+7", true, {7}},
                      ComplexesCase{"TwoCommas", "3,,15", false, {3}},
                      ComplexesCase{"BlankThenComma", "3 , 5", false, {3}},
                      ComplexesCase{"TextAfterZero", "3, 0, 5", false, {3}},
                      ComplexesCase{"Letters", "abc", false, {}},
                      ComplexesCase{"SignWithoutDigits", "- 5", false, {}},
                      ComplexesCase{"TabLeftOver", "3,\t", false, {3}},
                      // Only the low 16 bits stay; out-of-range numbers stick at the 32-bit limits.
                      ComplexesCase{"Low16Bits", "65537", true, {1}},
                      ComplexesCase{"WrapsNegative", "32768", true, {-32768}},
                      ComplexesCase{"Low16BitsZero", "65536", true, {0}},
                      ComplexesCase{"AboveLongMax", "99999999999", true, {-1}},
                      ComplexesCase{"BelowLongMin", "-99999999999, 4", true, {0, 4}}),
    [](const ::testing::TestParamInfo<ComplexesCase>& row) { return row.param.name; });

// What is shown to the user must read back to the same numbers, with sign and order kept, or
// saving an untouched list would alter it.
TEST(FormatComplexes, JoinsWithCommaAndBlank) {
    EXPECT_EQ(FormatComplexes({}), "");
    const std::vector<ComplexId> ids = {3, -4, 15};
    EXPECT_EQ(FormatComplexes(ids), "3, -4, 15");
    std::vector<ComplexId> back;
    EXPECT_TRUE(ReadComplexes(FormatComplexes(ids), back));
    EXPECT_EQ(back, std::vector<ComplexId>({3, -4, 15}));
}

class DescriptionFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalog.SetName("/lib");
        folder = catalog.FindOrCreateFolder("/lib\\NORM\\" + Utf8ToCp1251("Своды"));
        // AddFile keeps the order of the calls: files[0] is B.RAR with a description and
        // complexes, files[1] is Ёлка.doc with neither.
        folder->AddFile("B.RAR");
        folder->AddFile(Utf8ToCp1251("Ёлка.doc"));
        folder->SetDescription(folder->files[0], "old\r\nlines");
        folder->SetComplexes(folder->files[0], std::vector<ComplexId>{3, 15});
    }
    // Gives the input of a user who saves without touching anything. The second field is
    // fileNameExact, true here because the name lost no character on its way into code page 1251.
    static DescriptionForm::Input InputFrom(const DescriptionForm& form) {
        return {form.FileName(), true, form.ComplexesText(), form.DescriptionText(),
                form.Missing()};
    }

    Catalog catalog;
    // Points into `catalog`, which owns its folders, and is set anew by SetUp before each test.
    CatalogFolder* folder = nullptr;
};

TEST_F(DescriptionFormTest, OpensWithTheRecordsTexts) {
    DescriptionForm form(*folder, folder->files[0]);
    EXPECT_FALSE(form.IsFolderMode());
    EXPECT_FALSE(form.IsNameEditable());
    EXPECT_EQ(form.NativeCatalogPath(), "/lib/NORM/Своды/");
    EXPECT_EQ(form.FileName(), "B.RAR");
    EXPECT_EQ(form.ComplexesText(), "3, 15");
    EXPECT_EQ(form.DescriptionText(), "old\nlines");
    EXPECT_FALSE(form.Missing());

    // A folder is opened by passing it both as the holder and as the record; the root is a folder
    // in this sense too.
    DescriptionForm rootForm(catalog, catalog);
    EXPECT_TRUE(rootForm.IsFolderMode());
    EXPECT_FALSE(rootForm.IsNameEditable());
    EXPECT_EQ(rootForm.NativeCatalogPath(), "/lib/");
}

TEST_F(DescriptionFormTest, NewFileIsMarkedMissingAtOnceAndNamedOnSave) {
    // This record is not in the folder's list, so the form edits it without the folder changing.
    CatalogFile file;
    DescriptionForm form(*folder, file);
    EXPECT_TRUE(form.IsNameEditable());
    EXPECT_TRUE(file.IsMissing());  // before anything is saved: Cancel keeps it
    EXPECT_TRUE(form.Missing());

    auto input = InputFrom(form);
    input.fileName = "A.RAR  \t";
    input.complexes = "7";
    input.description = "first\nsecond";
    input.missing = false;
    EXPECT_EQ(form.Save(input), Problem::None);
    EXPECT_EQ(file.Name(), "A.RAR");
    EXPECT_EQ(file.Complexes(), std::vector<ComplexId>({7}));
    EXPECT_EQ(file.Description(), "first\r\nsecond");
    EXPECT_FALSE(file.IsMissing());
}

// The name is checked before anything is written, so a refusal leaves the record as the
// constructor left it: empty, but marked missing. Names are compared without their trailing blanks
// and ignoring letter case, which is why "B.RAR " and "b.rar" both clash with B.RAR.
TEST_F(DescriptionFormTest, RefusedNamesWriteNothing) {
    struct Case {
        const char* what;
        std::string name;
        bool exact;
        Problem problem;
    };
    const Case cases[] = {
        {"empty", "", true, Problem::NameEmpty},
        {"blanks only", "   ", true, Problem::NameEmpty},
        {"letter case", "b.rar", true, Problem::NameUsed},
        {"Cyrillic letter case", Utf8ToCp1251("ёЛКА.DOC"), true, Problem::NameUsed},
        {"trailing blank", "B.RAR ", true, Problem::NameUsed},
        {"characters code page 1251 lacks", "?.doc", false, Problem::NameNotInCodePage},
        {"longer than a catalog file holds", std::string(32768, 'n'), true, Problem::NameTooLong},
    };
    for (const Case& c : cases) {
        CatalogFile file;
        DescriptionForm form(*folder, file);
        auto input = InputFrom(form);
        input.fileName = c.name;
        // "?.doc" would pass as text; only this flag tells that a character was lost in
        // conversion.
        input.fileNameExact = c.exact;
        input.complexes = "5";
        input.description = "text";
        EXPECT_EQ(form.Save(input), c.problem) << c.what;
        EXPECT_EQ(DescriptionForm::FieldOf(c.problem), DescriptionForm::Field::FileName);
        EXPECT_TRUE(file.Name().empty()) << c.what;
        EXPECT_TRUE(file.Complexes().empty()) << c.what;
        EXPECT_TRUE(file.Description().empty()) << c.what;
        EXPECT_TRUE(file.IsMissing()) << c.what;
    }
}

// Save goes in the order name, complexes, description, missing mark, and stops at the first
// problem. The list "3,,15" therefore leaves the new name written, while the mark set by the
// constructor stays although the input clears it.
TEST_F(DescriptionFormTest, BadComplexesKeepTheNameButNothingAfterIt) {
    CatalogFile file;
    DescriptionForm form(*folder, file);
    auto input = InputFrom(form);
    input.fileName = "C.RAR";
    input.complexes = "3,,15";
    input.description = "text";
    input.missing = false;
    EXPECT_EQ(form.Save(input), Problem::ComplexesUnreadable);
    EXPECT_EQ(file.Name(), "C.RAR");
    EXPECT_TRUE(file.Description().empty());
    EXPECT_TRUE(file.IsMissing());

    // A second Save on the same form must go through: the name written by the first try does not
    // count as used.
    input.complexes = "3, 15";
    EXPECT_EQ(form.Save(input), Problem::None);
    EXPECT_EQ(file.Complexes(), std::vector<ComplexId>({3, 15}));
}

// The limit counts the bytes the catalog stores: each line break typed is "\r\n" there.
TEST_F(DescriptionFormTest, RefusesADescriptionOrComplexesTheFileCannotHold) {
    // a, b and c take one byte each and the three breaks two each, 3 + 6 = 9; the "\r\n" already
    // present is not lengthened again.
    EXPECT_EQ(StoredDescriptionLength("a\nb\r\nc\n"), 9u);
    struct Case {
        const char* what;
        std::string complexes;
        std::string description;
        Problem problem;
    };
    // The text itself is readable, trailing comma included, so only the count of 32768 numbers can
    // be the reason for the refusal.
    std::string complexes;
    for (int i = 0; i < 32768; ++i)
        complexes += "1,";
    // A description may take 32767 bytes: 32765 letters and one break make 32765 + 2 = 32767, and
    // one letter more makes 32768.
    const Case cases[] = {
        {"at the limit", "", std::string(32765, 'x') + "\n", Problem::None},
        {"one line break over", "", std::string(32766, 'x') + "\n", Problem::DescriptionTooLong},
        {"one byte over", "", std::string(32768, 'x'), Problem::DescriptionTooLong},
        {"too many complexes", complexes, "text", Problem::ComplexesTooMany},
    };
    for (const Case& c : cases) {
        CatalogFile& file = folder->files[1];
        folder->SetDescription(file, "kept");
        file.SetMissing(false);
        DescriptionForm form(*folder, file);
        auto input = InputFrom(form);
        input.complexes = c.complexes;
        input.description = c.description;
        input.missing = true;
        EXPECT_EQ(form.Save(input), c.problem) << c.what;
        // A refused row must leave the four bytes of "kept" and the cleared mark, so size and mark
        // both follow from whether the row was saved.
        const bool saved = c.problem == Problem::None;
        EXPECT_EQ(file.Description().size(), saved ? 32767u : 4u) << c.what;
        EXPECT_EQ(file.IsMissing(), saved) << c.what;
    }
}

TEST_F(DescriptionFormTest, ExistingEntriesKeepNameAndUntouchedBytes) {
    CatalogFile& file = folder->files[0];
    // The form shows both kinds of break as "\n". Writing that text back would turn the first
    // break into "\r\n", so Save must leave the stored bytes alone when the description was not
    // edited.
    folder->SetDescription(file, "mixed\nbreaks\r\nhere");
    file.flags = 0x8000;  // a bit the program does not use
    DescriptionForm form(*folder, file);
    auto input = InputFrom(form);
    input.fileName = "ignored";  // the name of an existing file is not edited
    input.missing = true;
    EXPECT_EQ(form.Save(input), Problem::None);
    EXPECT_EQ(file.Name(), "B.RAR");
    EXPECT_EQ(file.Description(), "mixed\nbreaks\r\nhere");
    // The missing mark is bit 0x0001, set beside the unknown bit: 0x8000 | 0x0001 = 0x8001.
    EXPECT_EQ(file.flags, 0x8001);

    DescriptionForm folderForm(*folder, *folder);
    EXPECT_FALSE(folderForm.Missing());
    auto folderInput = InputFrom(folderForm);
    folderInput.complexes = "12";
    folderInput.description = "Folder";
    folderInput.missing = true;
    EXPECT_EQ(folderForm.Save(folderInput), Problem::None);
    EXPECT_EQ(Cp1251ToUtf8(folder->Name()), "Своды");
    EXPECT_EQ(folder->Description(), "Folder");
    EXPECT_EQ(folder->Complexes(), std::vector<ComplexId>({12}));
    EXPECT_TRUE(folder->IsMissing());
}

}  // namespace
}  // namespace nemra
