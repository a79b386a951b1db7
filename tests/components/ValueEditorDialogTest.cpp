// The whole-value editor with real widgets: texts come back exactly, binary data through files.
#include "components/dialogs/ValueEditorDialog.h"

#include "components/application/Application.h"
#include "components/controls/KeptText.h"
#include "components/dialogs/FileChooser.h"
#include "core/Exceptions.h"
#include "support/QtPrinters.h"
#include "support/RowsText.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::u8;

// In the shown text this one character stands for a line end of whatever kind, as it does inside
// Qt's text documents.
const QChar kParagraph(0x2029);

// Each case takes the shown text, makes one edit in it as a user would, hands it back through
// update() and compares the value rebuilt from it. The first case also holds U+2029, U+FDD0 and
// U+FDD1 as characters of the value itself; they must come back as they were and not turn into
// line ends.
TEST(KeptTextTest, LineEndsComeBackWhereTheyWereNotTouched) {
    const struct {
        const char* name;
        QString value;
        // The edit of the shown text: at `at`, `remove` characters replaced by `insert`.
        qsizetype at;
        // Both numbers count characters of the shown text, where CR LF is a single character. In
        // the second case "a\r\nb\rc\nd" is shown with b at 2 and c at 4, so an X put in at 4
        // lands between the CR and the c.
        qsizetype remove;
        QString insert;
        // Line ends outside the edit keep their kind. Removing one character at 1 from "a\rb\r\nc"
        // takes the CR away, and the CR LF further on must not become a CR in its place.
        QString expected;
    } cases[] = {
        {"untouched: every kind of line end",
         u8("a\r\nb\rc\nd\u2029e\uFDD0f\uFDD1"),
         0,
         0,
         {},
         u8("a\r\nb\rc\nd\u2029e\uFDD0f\uFDD1")},
        {"a character typed, the line ends around it kept", u8("a\r\nb\rc\nd"), 4, 0,
         QStringLiteral("X"), u8("a\r\nb\rXc\nd")},
        {"a new line end is the text's first one", u8("a\r\nb\nc"), 1, 0, QString(kParagraph),
         u8("a\r\n\r\nb\nc")},
        {"a new line end in a text without any is LF", u8("ab"), 1, 0, QString(kParagraph),
         u8("a\nb")},
        {"a line end deleted joins the lines", u8("a\rb\r\nc"), 1, 1, {}, u8("ab\r\nc")},
        {"blanks and tabs stay", u8("  a\t \r\n"), 5, 0, QStringLiteral(" "), u8("  a\t  \r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptText kept(c.value);
        QString shown = kept.shown();
        // Neither character may reach the editor's text, since a line end left in its raw form
        // could not be matched with the one kept for it.
        EXPECT_FALSE(shown.contains(u'\r'));
        EXPECT_FALSE(shown.contains(u'\n'));
        shown.replace(c.at, c.remove, c.insert);
        kept.update(shown);
        EXPECT_EQ(kept.value(), c.expected);
        // Each edit in the table that removes or inserts something also alters the text, so an
        // edit with both parts empty is the one case expected to count as unchanged.
        EXPECT_EQ(kept.changed(), c.remove > 0 || !c.insert.isEmpty());
    }
}

// Lets the dialog run without anyone at the screen: error boxes end up in a list, and the file
// chooser answers with a path the test has set. Both work through hooks that are global to the
// application, so they are set before each test and removed after it.
class ValueEditorDialogTest : public ::testing::Test {
protected:
    QStringList errors;
    QTemporaryDir dir;
    // Read at the moment the dialog asks for a file, so a test sets it before it clicks Load or
    // Save and may change it between clicks.
    QString chosenFile;

    void SetUp() override {
        // A fatal failure here keeps the test body from running without a directory to write in.
        ASSERT_TRUE(dir.isValid());
        Application::instance()->setErrorBoxHook([this](const QString& text) { errors << text; });
        // The same path is returned for loading and for saving; the kind of choice is ignored.
        setFileChooserHook([this](FileChoice, const QString&) { return chosenFile; });
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture, which is destroyed after the test. Left in
        // place, they would write into a dead object at the next error or file choice.
        setFileChooserHook({});
        Application::instance()->setErrorBoxHook({});
    }

    // A memo makes the dialog offer a text editor, whereas the blob below makes it offer a hex
    // preview and file buttons.
    static FieldDef memo() {
        return FieldDef{QStringLiteral("MUISTIO"), FieldType::ftMemo, 0, 0, 0, false, false};
    }
    static FieldDef blob() {
        return FieldDef{QStringLiteral("KUVA"), FieldType::ftBlob, 0, 0, 0, false, false};
    }
};

TEST_F(ValueEditorDialogTest, TypedTextKeepsEveryOtherCharacterAndLineEnd) {
    // Mixes what a plain text widget tends to lose: blanks at both ends, three kinds of line end,
    // a tab, a no-break space and a line separator.
    const QString value = u8("  eka\r\ntoka\rkolmas\n\tneljäs \u00A0\u2028 ");
    const struct {
        const char* name;
        Value value;
        // Works on the live editor through key events and the clipboard, so the value passes
        // through the widget's own document and back.
        std::function<void(QPlainTextEdit&)> typing;
        // Whether OK is expected to call applyText at all; the dialog closes as accepted in both
        // cases.
        bool handedOn;
        QString text;
    } cases[] = {
        {"nothing typed: nothing handed on", Value{value.toStdString()}, [](QPlainTextEdit&) {},
         false, value},
        {"typed at the end", Value{value.toStdString()},
         [](QPlainTextEdit& edit) {
             // Ctrl+End goes to the end of the whole text, so the x lands after the trailing
             // blank, which has to survive.
             QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(&edit, QStringLiteral("x"));
         },
         true, value + u8("x")},
        {"a new line after the first", Value{value.toStdString()},
         [](QPlainTextEdit& edit) {
             // Ctrl+Home goes to the start of the text and End to the end of its first line, so
             // Return comes right after "eka". The new line end is CR LF because that is the first
             // kind the value holds.
             QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(&edit, Qt::Key_End);
             QTest::keyClick(&edit, Qt::Key_Return);
         },
         true, u8("  eka\r\n\r\ntoka\rkolmas\n\tneljäs \u00A0\u2028 ")},
        {"typed and taken back: nothing handed on", Value{value.toStdString()},
         [](QPlainTextEdit& edit) {
             // The text is back to what it was after the Backspace. What counts is whether the
             // text differs, not whether a key was pressed.
             QTest::keyClicks(&edit, QStringLiteral("y"));
             QTest::keyClick(&edit, Qt::Key_Backspace);
         },
         false, value},
        {"a pasted text keeps its own line ends", Value{value.toStdString()},
         [](QPlainTextEdit& edit) {
             // Everything is selected first, so the paste replaces the old value and the CR LF and
             // CR of the clipboard have to come through unaltered.
             edit.selectAll();
             QApplication::clipboard()->setText(u8("p\r\nq\rr\n\"s\"\t"));
             edit.paste();
         },
         true, u8("p\r\nq\rr\n\"s\"\t")},
        {"NULL untouched stays NULL", Value{}, [](QPlainTextEdit&) {}, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ValueEditorDialog dialog(memo(), c.value, true);
        // A list and not a flag, so that a text handed on twice would show as well.
        std::vector<QString> handed;
        dialog.applyText = [&handed](const QString& text) { handed.push_back(text); };
        dialog.show();
        ASSERT_NE(dialog.textEdit(), nullptr);
        // NULL and the empty text both leave the editor blank; the placeholder is what tells them
        // apart.
        EXPECT_EQ(dialog.textEdit()->placeholderText(),
                  isNull(c.value) ? QStringLiteral("NULL") : QString());
        dialog.textEdit()->setFocus();
        c.typing(*dialog.textEdit());
        // Checked before OK is clicked: the text must be right even where nothing is going to be
        // handed on.
        EXPECT_EQ(dialog.text(), c.text);
        dialog.okButton()->click();
        EXPECT_EQ(handed, c.handedOn ? std::vector<QString>{c.text} : std::vector<QString>{});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(ValueEditorDialogTest, ATextTheFieldRefusesIsShownAndTheDialogStaysOpen) {
    ValueEditorDialog dialog(memo(), Value{std::string("a")}, true);
    // Stands for a field that does not accept the text. The exception must be caught inside the
    // dialog's handling of OK, reported, and must keep the dialog from closing.
    dialog.applyText = [](const QString&) { throw EConvertError(QStringLiteral("refused")); };
    dialog.show();
    // Without a change OK would not call applyText, and the refusal would never come up.
    QTest::keyClicks(dialog.textEdit(), QStringLiteral("b"));
    dialog.okButton()->click();
    // The message is shown with a full stop added to it.
    EXPECT_EQ(errors, QStringList{QStringLiteral("refused.")});
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

TEST_F(ValueEditorDialogTest, BinaryDataShowsItsSizeAndHexAndGoesThroughFiles) {
    std::string bytes;
    // Every byte value once, among them NUL, line ends and bytes that are not text, so a
    // conversion to text anywhere on the way would show.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    ValueEditorDialog dialog(blob(), Value{bytes}, true);
    std::vector<std::optional<std::string>> handed;
    dialog.applyBytes = [&handed](const std::optional<std::string>& value) {
        handed.push_back(value);
    };
    dialog.show();
    EXPECT_EQ(dialog.textEdit(), nullptr);
    EXPECT_EQ(dialog.sizeLabel()->text(), QStringLiteral("256 bytes"));
    const QStringList lines = dialog.hexPreview()->toPlainText().split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("00000000  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D "
                                             "0E 0F |................|"));
    EXPECT_EQ(lines.value(4), QStringLiteral("00000040  40 41 42 43 44 45 46 47  48 49 4A 4B 4C 4D "
                                             "4E 4F |@ABCDEFGHIJKLMNO|"));
    EXPECT_EQ(lines.value(15).left(10), QStringLiteral("000000F0  "));

    // Saved whole to the file the user names.
    chosenFile = dir.filePath(QStringLiteral("out.bin"));
    dialog.saveButton()->click();
    QFile saved(chosenFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), bytes);

    // A file that cannot be read is reported and changes nothing.
    chosenFile = dir.filePath(QStringLiteral("missing.bin"));
    // The earlier value must remain in the dialog, which is why changed() is still expected to be
    // false.
    dialog.loadButton()->click();
    // Fatal on purpose, because front() below needs an entry in the list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(u8("Cannot open file \"") + chosenFile))
        << errors.front().toStdString();
    EXPECT_FALSE(dialog.changed());

    // Loaded whole from another file; OK hands the bytes on.
    const std::string other = std::string("\0\xFF\r\n", 4) + std::string(20000, 'z');
    chosenFile = dir.filePath(QStringLiteral("in.bin"));
    {
        // The block closes the file before Load is clicked, so its buffered bytes are on disk by
        // then.
        QFile in(chosenFile);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write(other.data(), static_cast<qint64>(other.size()));
    }
    dialog.loadButton()->click();
    EXPECT_TRUE(dialog.changed());
    // 4 bytes and 20000 letters make 20004. The limit of 16384 cuts the preview alone: the bytes
    // handed on below must be complete.
    EXPECT_EQ(dialog.sizeLabel()->text(), QStringLiteral("20004 bytes, the first 16384 shown"));
    dialog.okButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed.front(), std::optional<std::string>(other));
}

TEST_F(ValueEditorDialogTest, CancelHandsNothingOn) {
    // The value is NULL at first, so there is nothing to save and the Save button is disabled.
    ValueEditorDialog dialog(blob(), Value{}, true);
    bool handed = false;
    dialog.applyBytes = [&handed](const std::optional<std::string>&) { handed = true; };
    dialog.show();
    EXPECT_EQ(dialog.sizeLabel()->text(), QStringLiteral("NULL"));
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    chosenFile = dir.filePath(QStringLiteral("in.bin"));
    {
        QFile in(chosenFile);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write("abc");
    }
    dialog.loadButton()->click();
    EXPECT_EQ(dialog.sizeLabel()->text(), QStringLiteral("3 bytes"));
    // Loaded bytes stay inside the dialog until OK; rejecting drops them without a call.
    dialog.reject();
    EXPECT_FALSE(handed);
}

// The size reads as the cell's tool tip and the edit's say it: one byte is "1 byte".
TEST_F(ValueEditorDialogTest, OneByteIsSaidInTheSingular) {
    ValueEditorDialog dialog(blob(), Value{std::string("\x80", 1)}, true);
    dialog.show();
    EXPECT_EQ(dialog.sizeLabel()->text(), QStringLiteral("1 byte"));
}

// NULL has a button of its own; a refusal is shown and the dialog stays open, as for OK.
TEST_F(ValueEditorDialogTest, SetToNullHandsOnNullOrShowsWhyNot) {
    const struct {
        const char* name;
        FieldDef def;
        bool refused;
    } cases[] = {
        {"a text", memo(), false},
        {"binary data", blob(), false},
        {"a field that must have a value", memo(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the messages of an earlier case would otherwise be
        // counted in this one.
        errors.clear();
        ValueEditorDialog dialog(c.def, Value{std::string("abc")}, true);
        int nulls = 0;
        bool otherHandedOn = false;
        dialog.applyText = [&otherHandedOn](const QString&) { otherHandedOn = true; };
        dialog.applyBytes = [&otherHandedOn](const std::optional<std::string>&) {
            otherHandedOn = true;
        };
        // The refusal is thrown before the count goes up, so nulls stays 0 in that case and is 1
        // when NULL was taken.
        dialog.applyNull = [&nulls, &c] {
            if (c.refused)
                throw EDatabaseError(QStringLiteral("Field 'NIMI' must have a value"));
            ++nulls;
        };
        dialog.show();
        ASSERT_NE(dialog.nullButton(), nullptr);
        dialog.nullButton()->click();
        // NULL goes through applyNull for texts and binary data alike, not through the other two
        // callbacks.
        EXPECT_FALSE(otherHandedOn);
        EXPECT_EQ(nulls, c.refused ? 0 : 1);
        EXPECT_EQ(dialog.isVisible(), c.refused);
        EXPECT_EQ(errors, c.refused ? QStringList{QStringLiteral("Field 'NIMI' must have a value.")}
                                    : QStringList{});
        // Closes the dialog that a refusal left open; in the other cases it is closed already.
        dialog.reject();
    }
    // Nothing to change, nothing to set.
    ValueEditorDialog readOnly(memo(), Value{std::string("abc")}, false);
    EXPECT_EQ(readOnly.nullButton(), nullptr);
}

// The empty text is handed on as a text, never as NULL.
TEST_F(ValueEditorDialogTest, ClearingTheTextHandsOnTheEmptyText) {
    ValueEditorDialog dialog(memo(), Value{std::string("abc")}, true);
    std::vector<QString> handed;
    dialog.applyText = [&handed](const QString& text) { handed.push_back(text); };
    bool nulled = false;
    dialog.applyNull = [&nulled] { nulled = true; };
    dialog.show();
    dialog.textEdit()->selectAll();
    // With the whole text selected, one Delete empties the editor. That is a change from "abc", so
    // OK has to hand on one text, of length zero.
    QTest::keyClick(dialog.textEdit(), Qt::Key_Delete);
    dialog.okButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed.front().isEmpty());
    EXPECT_FALSE(nulled);
}

// A file too large for a value is refused before it is read: a sparse file of 4 GiB takes no
// room on disk.
TEST_F(ValueEditorDialogTest, AFileOf4GiBOrMoreIsRefusedWithTheFieldsName) {
    chosenFile = dir.filePath(QStringLiteral("huge.bin"));
    {
        QFile huge(chosenFile);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // resize() sets the length without writing data. 1 << 32 is 4294967296 bytes, exactly the
        // smallest size refused, and the shift needs a 64-bit operand because it would overflow an
        // int.
        if (!huge.resize(qint64{1} << 32))
            GTEST_SKIP() << "no sparse file of 4 GiB here";
    }
    ValueEditorDialog dialog(blob(), Value{std::string("abc")}, true);
    bool handed = false;
    dialog.applyBytes = [&handed](const std::optional<std::string>&) { handed = true; };
    dialog.show();
    dialog.loadButton()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(
        QStringLiteral("Field '%1' cannot hold a value of 4 GiB or more").arg(blob().name)))
        << errors.front().toStdString();
    EXPECT_FALSE(dialog.changed());
    EXPECT_EQ(dialog.sizeLabel()->text(), QStringLiteral("3 bytes"));
    // The refused file has left the value of 3 bytes unchanged, so OK has nothing to hand on.
    dialog.okButton()->click();
    EXPECT_FALSE(handed);
}

} // namespace
} // namespace lirko
