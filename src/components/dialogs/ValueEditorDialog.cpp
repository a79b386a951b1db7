/*
 * Shows one field value whole and hands an edited one back, in a text or a binary mode that the
 * field's type fixes at construction. A text lives in kept_, which follows the document on each
 * contents change; binary data lives in bytes_, which loading a file replaces and showBytes then
 * displays. Later code tells the modes apart by whether kept_ is set. OK passes a changed value to
 * applyText or applyBytes, and the NULL button calls applyNull; an exception from one of them is
 * shown and keeps the dialog open.
 */
#include "components/dialogs/ValueEditorDialog.h"

#include "components/application/Application.h"
#include "components/controls/RawBytesLook.h"
#include "components/dialogs/FileChooser.h"
#include "core/Exceptions.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/Record.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QVBoxLayout>

namespace lirko {
namespace {

// A cell's line edit shows a few dozen characters; a string declared longer than 255 (the
// longest many tools still treat as a short string) is read and changed more easily whole.
constexpr int kLongStringSize = 255;

// The preview shows the start of large data: its lines cost layout time, the file keeps it all.
constexpr std::size_t kPreviewBytes = 16384;

// The text test comes first: a field that takes text is edited as text even if its slot holds
// bytes.
bool isBinary(const FieldDef& def) {
    return !fieldTakesText(def.type) && slotKind(def.type) == SlotKind::Bytes;
}

// Each line holds an eight-digit hex offset, two groups of eight bytes and the printable ASCII
// between bars. The bytes 41 42 0A give offset 00000000, then "41 42 0A", blanks for the other
// thirteen bytes and |AB.|.
QString hexLines(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString text;
    for (std::size_t line = 0; line < bytes.size(); line += 16) {
        text += QStringLiteral("%1 ").arg(line, 8, 16, QLatin1Char('0')).toUpper();
        QString ascii;
        for (std::size_t i = line; i < line + 16; ++i) {
            if (i % 8 == 0)
                text += u' ';
            // A short last line is padded by three blanks per missing byte, the width of two
            // digits and a space, so that its ASCII column lines up with the others.
            if (i >= bytes.size()) {
                text += QStringLiteral("   ");
                continue;
            }
            // Plain char may be signed, and a negative value would index outside kHex. As
            // unsigned, 0xE9 splits into 14 and 9 and prints E9.
            const auto b = static_cast<unsigned char>(bytes[i]);
            text += QLatin1Char(kHex[b >> 4]);
            text += QLatin1Char(kHex[b & 0xF]);
            text += u' ';
            ascii += b >= 0x20 && b < 0x7F ? QLatin1Char(static_cast<char>(b)) : QLatin1Char('.');
        }
        text += u'|' + ascii + QStringLiteral("|\n");
    }
    return text;
}

// A pasted text's own line ends go into the value with it.
class ValueTextEdit : public QPlainTextEdit {
public:
    ValueTextEdit(KeptText& kept, QWidget* parent) : QPlainTextEdit(parent), kept_(kept) {}

protected:
    // The text must be announced before the base class inserts it, because the insertion changes
    // the document and so runs kept_->update.
    void insertFromMimeData(const QMimeData* source) override {
        if (source != nullptr && source->hasText())
            kept_.expectInsert(source->text());
        QPlainTextEdit::insertFromMimeData(source);
    }

private:
    KeptText& kept_;
};

} // namespace

// A string field declared with 255 is still edited in its cell, one with 256 opens here; for blob
// types the size does not count.
bool editsWholeValue(const FieldDef& def) {
    return isBlobType(def.type) || (isStringType(def.type) && def.size > kLongStringSize);
}

bool hasWholeValue(const FieldDef& def) {
    return fieldTakesText(def.type) || isBinary(def);
}

ValueEditorDialog::ValueEditorDialog(const FieldDef& def, const Value& value, bool canModify,
                                     QWidget* parent)
    : QDialog(parent), def_(def) {
    setObjectName(QStringLiteral("ValueEditorDialog"));
    setWindowTitle(def.name);
    auto* box = new QVBoxLayout(this);
    if (isBinary(def)) {
        // A value that holds no string leaves bytes_ empty, which the dialog treats as NULL.
        if (const auto* bytes = std::get_if<std::string>(&value))
            bytes_ = *bytes;
        buildBinary(canModify);
    } else {
        buildText(value, canModify);
    }
    auto* buttons = new QDialogButtonBox(canModify ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                   : QDialogButtonBox::Close,
                                         this);
    // Null in a view-only dialog, which has just Close; accept() relies on that. Close has the
    // reject role, so it ends in QDialog::reject.
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    if (canModify) {
        nullButton_ =
            buttons->addButton(QStringLiteral("Set to &NULL"), QDialogButtonBox::ResetRole);
        nullButton_->setObjectName(QStringLiteral("SetNull"));
        // Keeps Enter from picking this button as the dialog's default.
        nullButton_->setAutoDefault(false);
        connect(nullButton_, &QPushButton::clicked, this, [this] { setToNull(); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &ValueEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    resize(640, 420);
}

ValueEditorDialog::~ValueEditorDialog() = default;

void ValueEditorDialog::buildText(const Value& value, bool canModify) {
    // Made before the edit, which keeps a reference to it.
    kept_ = std::make_unique<KeptText>(fieldEditText(def_, value));
    textEdit_ = new ValueTextEdit(*kept_, this);
    textEdit_->setObjectName(QStringLiteral("ValueText"));
    // Set as the document's own text, with a paragraph end for every line end, so that nothing
    // in it is read again as something else.
    textEdit_->setPlainText(kept_->shown());
    textEdit_->setReadOnly(!canModify);
    textEdit_->setTabChangesFocus(false);
    // NULL and the empty text look apart: only NULL shows the grey hint.
    if (isNull(value))
        textEdit_->setPlaceholderText(QStringLiteral("NULL"));
    // Connected after the first fill, so that filling the edit does not count as a change by the
    // user. The raw text is taken because toPlainText would turn no-break spaces into plain ones.
    connect(textEdit_->document(), &QTextDocument::contentsChanged, this,
            [this] { kept_->update(textEdit_->document()->toRawText()); });
    layout()->addWidget(textEdit_);
}

void ValueEditorDialog::buildBinary(bool canModify) {
    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName(QStringLiteral("ValueSize"));
    hexPreview_ = new QPlainTextEdit(this);
    hexPreview_->setObjectName(QStringLiteral("ValueHex"));
    hexPreview_->setReadOnly(true);
    hexPreview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    hexPreview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    loadButton_ = new QPushButton(QStringLiteral("&Load from file..."), this);
    saveButton_ = new QPushButton(QStringLiteral("&Save to file..."), this);
    loadButton_->setEnabled(canModify);
    connect(loadButton_, &QPushButton::clicked, this,
            [this] { runHandled([this] { loadFromFile(); }); });
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { runHandled([this] { saveToFile(); }); });
    auto* row = new QHBoxLayout;
    row->addWidget(sizeLabel_, 1);
    row->addWidget(loadButton_);
    row->addWidget(saveButton_);
    // The constructor installs a QVBoxLayout before it calls this; layout() returns the base type,
    // which has no addLayout.
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->addLayout(row);
    box->addWidget(hexPreview_);
    showBytes();
}

// Must run after every change of bytes_. NULL and empty data differ here: NULL has nothing to
// save, while an empty value shows its size and can be saved as an empty file.
void ValueEditorDialog::showBytes() {
    if (!bytes_) {
        sizeLabel_->setText(QStringLiteral("NULL"));
        hexPreview_->clear();
        saveButton_->setEnabled(false);
        return;
    }
    const std::size_t size = bytes_->size();
    QString text = byteCountText(size);
    if (size > kPreviewBytes)
        text += QStringLiteral(", the first %1 shown").arg(kPreviewBytes);
    sizeLabel_->setText(text);
    // The view cuts the preview without copying the whole value, and substr stops at the end of
    // shorter data. At most 16384 / 16 = 1024 lines result.
    hexPreview_->setPlainText(hexLines(std::string_view(*bytes_).substr(0, kPreviewBytes)));
    saveButton_->setEnabled(true);
}

void ValueEditorDialog::loadFromFile() {
    const QString path = chooseFile(this, FileChoice::Open, QStringLiteral("Load from file"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failOpen(path, file.errorString());
    // A value of 4 GiB or more cannot be kept: refused before anything is read.
    checkRecordSpace(0, static_cast<std::uint64_t>(std::max<qint64>(file.size(), 0)), def_.name);
    const QByteArray content = file.readAll();
    // readAll reports no failure itself, so the error is checked before bytes_ is touched; a
    // partly read file must not become the value.
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    // The explicit size keeps zero bytes inside the data. Loading counts as a change even if the
    // file holds the same bytes as before.
    bytes_ = std::string(content.constData(), static_cast<std::size_t>(content.size()));
    bytesChanged_ = true;
    showBytes();
}

void ValueEditorDialog::saveToFile() {
    if (!bytes_)
        return;
    const QString path = chooseFile(this, FileChoice::Save, QStringLiteral("Save to file"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed or short
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes_->data(), static_cast<qint64>(bytes_->size())) !=
            static_cast<qint64>(bytes_->size()) ||
        !file.commit())
        failCreate(path, file.errorString());
}

bool ValueEditorDialog::changed() const {
    return kept_ ? kept_->changed() : bytesChanged_;
}

QString ValueEditorDialog::text() const {
    return kept_ ? kept_->value() : QString();
}

// Catches what derives from std::exception; anything else passes through to the caller.
bool ValueEditorDialog::handOn(const std::function<void()>& apply) {
    try {
        apply();
    } catch (const std::exception& error) {
        showException(error);
        return false;
    }
    return true;
}

void ValueEditorDialog::setToNull() {
    if (applyNull && !handOn(applyNull))
        return;
    // Calls the base class directly: this class's accept() would also hand on a pending edit after
    // the NULL.
    QDialog::accept();
}

void ValueEditorDialog::accept() {
    // An unchanged value skips the callbacks, so OK then just closes the dialog.
    if (okButton_ != nullptr && changed()) {
        const bool handed = handOn([this] {
            if (kept_ && applyText)
                applyText(kept_->value());
            else if (!kept_ && applyBytes)
                applyBytes(bytes_);
        });
        if (!handed)
            return;
    }
    QDialog::accept();
}

} // namespace lirko
