/*
 * Checks how a dataset's fields convert, display, validate and track values, mostly through a
 * query on a real SQLite table. Two tables of cases drive parameterised tests: one writes each
 * input into a record being edited and compares the stored text or the error, the other formats
 * numbers with no database at all. The remaining tests open a small result and follow its fields
 * through edits, cursor moves and reopening. Tables are built through the raw handle before the
 * query opens, and the dataset has to be in edit or insert mode before a field accepts a value.
 */
#include "DatasetFixture.h"
#include "db/DisplayFormat.h"

#include <fstream>

using datasettest::DatasetTest;
using db::DatabaseError;
using db::FieldType;
using db::Query;
using db::Variant;

namespace {

// --- writing: one table over (field, input, stored value or error) -------------------------

struct ConversionCase
{
    // Also becomes the suffix of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    const char* field;
    Variant input;      // a Text input goes through setAsText, anything else through setValue
    const char* stored; // asText() after the write ("NULL" for null), or the error text
    bool fails = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConversionCase. A failure then shows the case name instead of a dump of bytes.
void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.name;
}

// With both separators present, the last one is the decimal mark and the other groups, so
// "1.234,50" and "1,234.50" both give 1234.5. A repeated dot can only group, which makes
// "1.234.567" the number 1234567, and "1.23,4" fails because its group has two digits instead of
// three. Dates are day counts with the time as a fraction: 45657.5 is noon on 31/12/2024.
const ConversionCase kConversions[] = {
    {"integer_from_text", "I", Variant("42"), "42"},
    {"integer_from_text_with_blanks", "I", Variant(" -7 "), "-7"},
    {"integer_rejects_letters", "I", Variant("abc"),
     "'abc' is not a valid integer value for field 'I'", true},
    {"integer_rejects_a_fraction", "I", Variant("1,5"),
     "'1,5' is not a valid integer value for field 'I'", true},
    {"integer_empty_text_is_null", "I", Variant(""), "NULL"},
    {"integer_from_a_whole_float", "I", Variant(3.0), "3"},
    {"integer_rejects_a_non_whole_float", "I", Variant(2.5),
     "'2.5' is not a valid integer value for field 'I'", true},
    {"float_with_decimal_point", "F", Variant("1234.5"), "1234.5"},
    {"float_with_decimal_comma", "F", Variant("1234,5"), "1234.5"},
    {"float_grouped_the_brazilian_way", "F", Variant("1.234,50"), "1234.5"},
    {"float_grouped_the_english_way", "F", Variant("1,234.50"), "1234.5"},
    {"float_several_group_dots", "F", Variant("1.234.567"), "1234567"},
    {"float_rejects_letters", "F", Variant("12a"),
     "'12a' is not a valid floating point value for field 'F'", true},
    {"float_rejects_bad_grouping", "F", Variant("1.23,4"),
     "'1.23,4' is not a valid floating point value for field 'F'", true},
    {"float_empty_text_is_null", "F", Variant(""), "NULL"},
    {"float_from_integer", "F", Variant(7), "7"},
    {"date_brazilian", "D", Variant("31/12/2024"), "31/12/2024"},
    {"date_with_hours_and_minutes", "D", Variant("31/12/2024 13:45"), "31/12/2024 13:45:00"},
    {"date_with_seconds", "D", Variant("01/02/2024 08:05:09"), "01/02/2024 08:05:09"},
    {"date_iso", "D", Variant("2024-12-31"), "31/12/2024"},
    {"date_from_day_count", "D", Variant(45657.5), "31/12/2024 12:00:00"},
    {"date_rejects_an_impossible_day", "D", Variant("31/02/2024"),
     "'31/02/2024' is not a valid date value for field 'D'", true},
    {"date_rejects_words", "D", Variant("amanhã"),
     "'amanhã' is not a valid date value for field 'D'", true},
    {"date_empty_text_is_null", "D", Variant(""), "NULL"},
    {"text_keeps_accents", "T", Variant("Ação"), "Ação"},
    {"text_empty_is_null", "T", Variant(""), "NULL"},
    {"text_from_a_number", "T", Variant(12), "12"},
    {"blob_from_text", "B", Variant("bytes"), "bytes"},
};

// The parameter comes through WithParamInterface because DatasetTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class FieldConversion : public DatasetTest, public ::testing::WithParamInterface<ConversionCase>
{
protected:
    void SetUp() override
    {
        // Has to run first: it opens the handle exec() works on and creates the database that the
        // query looks up by name.
        DatasetTest::SetUp();
        exec("CREATE TABLE conv (I INTEGER, F NUMBER(12,2), D DATE, T VARCHAR2(30), B BLOB)");
        // edit() needs a record to work on, and the non-null I, F and D give the rejected writes a
        // value that must survive.
        exec("INSERT INTO conv VALUES (1, 1, 1, 'x', NULL)");
        q.setDatabaseName("Data_Base");
        q.sql().add("SELECT I, F, D, T, B FROM conv");
        q.setCachedUpdates(true);
        q.open();
    }
    // Destroyed with the fixture, which is after TearDown() has reset the database and closed the
    // handle, so a Query has to cope with its database going first.
    Query q{"Q"};
};

TEST_P(FieldConversion, StoresTheConvertedValueOrNamesTheField)
{
    const ConversionCase& c = GetParam();
    q.edit();
    db::Field& field = q.fieldByName(c.field);
    const std::string before = field.asText();
    try {
        if (c.input.type() == Variant::Type::Text)
            field.setAsText(c.input.toText());
        else
            field.setValue(c.input);
        // Reached only when the write did not throw, so a case that should have been rejected is
        // reported here.
        EXPECT_FALSE(c.fails) << "stored " << field.asText();
        // A null field's asText() is an empty string, so isNull() is asked first to tell the
        // table's "NULL" from stored text.
        EXPECT_EQ(field.isNull() ? "NULL" : field.asText(), c.stored);
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(c.fails) << e.what();
        EXPECT_STREQ(e.what(), c.stored);
        EXPECT_EQ(field.asText(), before) << "a rejected value leaves the field as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FieldConversion, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// --- display formats: one table over (pattern, value, text) ---------------------------------

struct FormatCase
{
    const char* name;
    // Holds up to three sections split by ';', for positive, negative and zero values. Inside a
    // section ',' asks for grouping and '.' places the decimals, while the output uses them the
    // other way round: 1234.5 under "###,##0.00" gives "1.234,50".
    const char* pattern;
    double value;
    const char* shown;
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

// Rounding works on the decimal digits, not the binary value: 2.675 is held as slightly less than
// that, yet must show "2,68". The section is settled after rounding, so 0.001 at two decimals
// becomes zero and takes the zero section, and -0.001 loses its minus. An empty negative section
// falls back to the positive one with a minus in front, so -3 gives "-3,00". Without a pattern
// fifteen significant digits are kept, which turns 0.1 + 0.2 into "0,3".
const FormatCase kFormats[] = {
    {"grouping_and_two_decimals", "###,##0.00", 1234.5, "1.234,50"},
    {"zero_keeps_forced_digits", "###,##0.00", 0, "0,00"},
    {"millions_negative", "###,##0.00", -1234567.891, "-1.234.567,89"},
    {"half_rounds_away_from_zero", "###,##0.00", 0.125, "0,13"},
    {"rounds_the_decimal_form_a_user_sees", "###,##0.00", 2.675, "2,68"},
    {"rounding_carries_into_a_new_group", "###,##0.00", 999.995, "1.000,00"},
    {"tiny_negative_shows_no_minus", "###,##0.00", -0.001, "0,00"},
    {"negative_section_writes_its_own_sign", "#,0.00;-#,0.00", -2, "-2,00"},
    {"negative_section_in_parentheses", "#,0.00;(#,0.00)", -1234.5, "(1.234,50)"},
    {"zero_section", "#,0.00;-#,0.00;Zero", 0, "Zero"},
    {"zero_section_after_rounding", "#,0.00;-#,0.00;Zero", 0.001, "Zero"},
    {"empty_negative_section_uses_the_positive", "#,0.00;;Zero", -3, "-3,00"},
    {"literal_prefix_with_grouping", "Total:,0", 1234, "Total:1.234"},
    {"literal_prefix_rounds_to_integer", "Total:,0", 1234.6, "Total:1.235"},
    {"optional_decimals_trimmed", "0.0#", 1.5, "1,5"},
    {"optional_decimals_rounded", "0.0#", 1.257, "1,26"},
    {"forced_decimal_kept", "0.0#", 2, "2,0"},
    {"no_forced_integer_digit", "#.##", 0.5, ",5"},
    {"no_decimal_separator_without_decimals", "#.##", 5, "5"},
    {"leading_zeros", "000", 7, "007"},
    {"quoted_suffix", "0 'kg'", 12.4, "12 kg"},
    {"quoted_prefix_negative", "\"R$ \"#,##0.00", -5, "-R$ 5,00"},
    {"billion", "#,##0", 1e9, "1.000.000.000"},
    {"no_pattern_uses_decimal_comma", "", 1234.5, "1234,5"},
    {"no_pattern_fifteen_digits", "", 0.1 + 0.2, "0,3"},
    {"no_pattern_whole_number", "", -12, "-12"},
};

// Formatting needs no dataset, so this derives from TestWithParam alone and no database file is
// made for each case.
class DisplayFormatTable : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(DisplayFormatTable, ShowsTheNumberTheBrazilianWay)
{
    EXPECT_EQ(db::DisplayFormat(GetParam().pattern).format(GetParam().value), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayFormatTable, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// --- field behaviour on a real result --------------------------------------------------------

class Fields : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        // Upper-case names, as Oracle's dictionary reports them.
        exec("CREATE TABLE mat (CODIGO NUMBER(10), NOME VARCHAR2(40), PRECO NUMBER(12,2), "
             "CADASTRO DATE, FOTO BLOB)");
        // Row 10 is complete except for its blob. Row 20 has NULL for name and price, a date whose
        // .75 means 18:00, and a blob that begins with a zero byte.
        exec("INSERT INTO mat VALUES (10, 'Parafuso', 1234.5, 45657, NULL), "
             "(20, NULL, NULL, 45657.75, x'00FF')");
        q.setDatabaseName("Data_Base");
        q.sql().add("SELECT CODIGO, NOME, PRECO, CADASTRO, FOTO FROM mat ORDER BY codigo");
        q.setCachedUpdates(true);
        q.open();
    }
    Query q{"Q"};
};

// NUMBER(10) has no decimals and becomes Integer, while NUMBER(12,2) becomes Float. The mixed
// spellings "codigo" and "Preco" also pin down that field lookup ignores case.
TEST_F(Fields, TypesComeFromTheDeclaredColumnTypes)
{
    EXPECT_EQ(q.fieldByName("codigo").type(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName("NOME").type(), FieldType::Text);
    EXPECT_EQ(q.fieldByName("Preco").type(), FieldType::Float);
    EXPECT_EQ(q.fieldByName("CADASTRO").type(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("FOTO").type(), FieldType::Blob);
    EXPECT_EQ(q.fieldByName("PRECO").value().type(), Variant::Type::Float);
    // SQLite holds this value as the plain number 45657, so only the declared DATE can make it a
    // DateTime.
    EXPECT_EQ(q.fieldByName("CADASTRO").value().type(), Variant::Type::DateTime);
}

// fieldByName() raises for a missing name where findField() returns null, so callers choose
// between the two. FAIL() catches the case where nothing is thrown.
TEST_F(Fields, UnknownNameRaisesOrIsAbsent)
{
    try {
        q.fieldByName("DESCRICAO");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'DESCRICAO' not found");
    }
    EXPECT_EQ(q.findField("descricao"), nullptr);
    EXPECT_EQ(q.findField("nome"), &q.field(1));
    // The result has five fields, numbered 0 to 4, so 5 is the first index out of range.
    EXPECT_THROW(q.field(5), DatabaseError);
}

TEST_F(Fields, NullReadsAsZeroOrEmptyAndShowsNothing)
{
    // Moves to row 20, whose name and price are both NULL.
    q.last();
    const db::Field& nome = q.fieldByName("NOME");
    const db::Field& preco = q.fieldByName("PRECO");
    EXPECT_TRUE(nome.isNull());
    EXPECT_EQ(nome.asText(), "");
    EXPECT_TRUE(preco.isNull());
    EXPECT_EQ(preco.asFloat(), 0.0);
    EXPECT_EQ(preco.asInteger(), 0);
    // The numeric getters turn NULL into 0, but the display must stay blank so that a missing
    // price is not mistaken for a price of zero.
    EXPECT_EQ(preco.displayText(), "");
}

TEST_F(Fields, ReadingTextThatIsNoNumberRaisesNamingTheField)
{
    try {
        (void)q.fieldByName("NOME").asInteger();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "'Parafuso' is not a valid integer value for field 'NOME'");
    }
    EXPECT_THROW((void)q.fieldByName("NOME").asDateTime(), DatabaseError);
}

// Both references are taken once and follow the cursor: after next() the same cadastro object
// reads row 20. asText() keeps the decimal point whatever the format, and only displayText() uses
// the comma and the display format.
TEST_F(Fields, DisplayTextUsesFormatsAndDates)
{
    db::Field& preco = q.fieldByName("PRECO");
    db::Field& cadastro = q.fieldByName("CADASTRO");
    EXPECT_EQ(preco.asText(), "1234.5");
    EXPECT_EQ(preco.displayText(), "1234,5");
    preco.setDisplayFormat("###,##0.00");
    EXPECT_EQ(preco.displayText(), "1.234,50");
    EXPECT_EQ(cadastro.displayText(), "31/12/2024");
    q.next();
    // The fraction .75 of a day is 18 hours; the first row's date has no fraction, so it showed no
    // time.
    EXPECT_EQ(cadastro.displayText(), "31/12/2024 18:00:00");
    cadastro.setDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(cadastro.displayText(), "31/12/2024");
    EXPECT_EQ(q.fieldByName("FOTO").displayText(), "(blob)");
}

// The two rows between them cover integer, text, float, date, blob and NULL values.
TEST_F(Fields, TextViewMatchesAsTextForEveryKindOfValue)
{
    for (q.first(); !q.eof(); q.next())
        for (db::Field* field : q.fields())
            EXPECT_EQ(std::string(field->textView()), field->asText()) << field->name();
    // The loop left the dataset at its end, so it goes back to the first row before editing. The
    // view must then show the edited value, not the fetched one.
    q.first();
    q.edit();
    q.fieldByName("PRECO").setAsFloat(0.5);
    EXPECT_EQ(q.fieldByName("PRECO").textView(), "0.5");
}

// The first write happens while the field is still writable, so its message can only come from the
// dataset's mode. The second happens in edit mode, so only the read-only flag can stop it.
TEST_F(Fields, WritingOutsideEditOrIntoAReadOnlyFieldRaises)
{
    try {
        q.fieldByName("NOME").setAsText("x");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }
    q.fieldByName("NOME").setReadOnly(true);
    q.edit();
    try {
        q.fieldByName("NOME").setAsText("x");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'NOME' cannot be modified");
    }
}

// The handler already reads the new value through the field, and throwing puts the old one back.
// Writing "10" logs a validate and a change; writing "-1" logs only the validate, and the field
// returns to 10.
TEST_F(Fields, OnValidateSeesTheNewValueAndCanRejectIt)
{
    db::Field& preco = q.fieldByName("PRECO");
    std::vector<std::string> log;
    preco.onValidate = [&](db::Field& f) {
        log.push_back("validate " + f.asText());
        if (f.asFloat() < 0)
            throw DatabaseError("Preço negativo");
    };
    preco.onChange = [&](db::Field& f) { log.push_back("change " + f.asText()); };
    q.edit();
    preco.setAsText("10");
    EXPECT_THROW(preco.setAsText("-1"), DatabaseError);
    EXPECT_EQ(preco.asText(), "10");
    EXPECT_EQ(log, (std::vector<std::string>{"validate 10", "change 10", "validate -1"}));

    preco.onValidate = nullptr; // screens remove handlers at run time
    preco.setAsText("-1");
    EXPECT_EQ(preco.asFloat(), -1.0);
}

TEST_F(Fields, ModifiedFlagsAndOldValuesTellAChangedRecord)
{
    q.edit();
    // Entering edit mode does not count as a modification; only a write to a field does.
    EXPECT_FALSE(q.isModified());
    db::Field& nome = q.fieldByName("NOME");
    nome.setAsText("Porca");
    EXPECT_TRUE(nome.isModified());
    EXPECT_TRUE(q.isModified());
    EXPECT_EQ(nome.oldValue(), Variant("Parafuso"));
    nome.setAsText("Parafuso"); // changed and changed back: old and new agree again
    EXPECT_EQ(nome.oldValue().toText(), nome.newValue().toText());
    EXPECT_FALSE(q.fieldByName("FOTO").isModified());

    const std::string file = dir.file("foto.png");
    {
        // The inner scope closes the stream, so the bytes are on disk before loadFromFile() reads
        // them.
        std::ofstream out(file, std::ios::binary);
        out << "PNG";
    }
    q.fieldByName("FOTO").loadFromFile(file);
    EXPECT_TRUE(q.fieldByName("FOTO").isModified());
    EXPECT_EQ(q.fieldByName("FOTO").asBlob(), (db::Blob{'P', 'N', 'G'}));
    // Posting makes the edited values the current record, which clears the field's modified flag
    // while the blob itself stays readable.
    q.post();
    EXPECT_FALSE(q.fieldByName("FOTO").isModified());

    const std::string copy = dir.file("copia.png");
    q.fieldByName("FOTO").saveToFile(copy);
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PNG");
}

// An insert starts from an empty record, so the old value stays NULL even after CODIGO is set to
// 30, unlike an edit, where it holds the fetched value.
TEST_F(Fields, InsertedRecordHasNoOldValues)
{
    q.insert();
    q.fieldByName("CODIGO").setAsInteger(30);
    EXPECT_TRUE(q.fieldByName("CODIGO").oldValue().isNull());
    EXPECT_TRUE(q.fieldByName("NOME").isNull());
}

// PRECO was never declared, so closing takes it out of the field list, but the object itself lives
// on. Reopening must attach the same object to the column again, or pointers and formats held by
// callers would be lost.
TEST_F(Fields, FieldObjectsAndTheirSettingsSurviveReopening)
{
    db::Field* preco = &q.fieldByName("PRECO");
    preco->setDisplayFormat("#,##0.00");
    preco->setDisplayLabel("Preço");
    q.close();
    EXPECT_EQ(q.findField("PRECO"), nullptr) << "a closed dataset lists only declared fields";
    EXPECT_TRUE(preco->isNull()) << "a kept pointer reads NULL while closed";
    q.open();
    EXPECT_EQ(&q.fieldByName("PRECO"), preco);
    EXPECT_EQ(preco->displayText(), "1.234,50");
    EXPECT_EQ(preco->displayLabel(), "Preço");
}

// SQLite reports no declared type for an expression, so these tests cover where a field's type
// comes from in that case. The query is left without SQL and closed because fields have to be
// declared before it opens.
class ExpressionFields : public DatasetTest
{
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        exec("CREATE TABLE t (id INTEGER, d DATE)");
        exec("INSERT INTO t VALUES (1, 45000), (2, 45000.5), (3, NULL)");
        q.setDatabaseName("Data_Base");
    }
    Query q{"Q"};
};

TEST_F(ExpressionFields, DeclaredFieldFixesTheTypeOfAnExpression)
{
    q.sql().add("SELECT id, d + 0 quando, NULL sobra FROM t ORDER BY id");
    q.declareField("QUANDO", FieldType::DateTime);
    q.declareField("SOBRA", FieldType::Float).setDisplayFormat("0.00");
    q.setCachedUpdates(true);
    // Only the two declared fields exist here; id joins them when the open discovers the result's
    // columns.
    EXPECT_EQ(q.fieldCount(), 2) << "declared fields exist before the first open";
    q.open();
    EXPECT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.fieldByName("QUANDO").type(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("QUANDO").asText(), "15/03/2023");
    EXPECT_EQ(q.fieldByName("SOBRA").type(), FieldType::Float);
    q.edit();
    // The column is NULL and would have no type of its own. The declaration makes "2,5" parse as
    // 2.5, which "0.00" then shows as "2,50".
    q.fieldByName("SOBRA").setAsText("2,5");
    EXPECT_EQ(q.fieldByName("SOBRA").displayText(), "2,50");
}

// A declared field that matches no column has to stop the open and leave the dataset inactive,
// instead of staying as a field that never gets a value.
TEST_F(ExpressionFields, DeclaredFieldMissingFromTheResultFailsTheOpen)
{
    q.sql().add("SELECT id FROM t");
    q.declareField("QUANDO", FieldType::DateTime);
    try {
        q.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'QUANDO' not found");
    }
    EXPECT_FALSE(q.isActive());
}

// For id 1 DOBRO is NULL and tells nothing about its type; row 2 gives 2 * 2 = 4 and settles it as
// Integer.
TEST_F(ExpressionFields, UntypedColumnTakesTheTypeOfItsFirstValue)
{
    q.sql().add("SELECT CASE WHEN id = 1 THEN NULL ELSE id * 2 END dobro, 'x' || id rotulo");
    // No blank separates "rotulo" from "FROM" in the two strings, so the query must put a
    // separator between its SQL lines.
    q.sql().add("FROM t ORDER BY id");
    q.open();
    EXPECT_EQ(q.fieldByName("DOBRO").type(), FieldType::Unknown) << "only a NULL seen so far";
    EXPECT_EQ(q.fieldByName("ROTULO").type(), FieldType::Text);
    q.next();
    EXPECT_EQ(q.fieldByName("DOBRO").type(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName("DOBRO").asInteger(), 4);
    EXPECT_EQ(q.fieldByName("ROTULO").asText(), "x2");
}

// SQLite names both columns "id". The suffix keeps the second one reachable by name, and its value
// 2 proves that the name leads to b.id and not a.id.
TEST_F(ExpressionFields, DuplicateColumnNamesGetASuffix)
{
    q.sql().add("SELECT a.id, b.id FROM t a, t b WHERE a.id = 1 AND b.id = 2");
    q.open();
    EXPECT_EQ(q.field(0).name(), "id");
    EXPECT_EQ(q.field(1).name(), "id_1");
    EXPECT_EQ(q.fieldByName("ID_1").asInteger(), 2);
}

} // namespace
