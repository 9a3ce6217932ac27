/*
 * Builds the shortcuts settings page as one vertical column: an info banner, one card per entry of
 * sections() with a ShortcutRow for each tool, a card that lists builtInShortcuts() as
 * label-and-badge rows, and a right-aligned reset button. Both lists are function-local statics,
 * built on the first call and shared by every page after that. Each tool row talks to the
 * ToolBindingsStore and the platform services itself. The page keeps the store only for the reset
 * button. rows() and row() find the tool rows by searching this widget's children, so they see
 * only rows still parented under the page.
 */
#include "ui/settings/ShortcutsContent.h"

#include "platform/KeyNames.h"
#include "state/EditingCommands.h"
#include "state/ToolBindingsStore.h"
#include "ui/BrandStyle.h"
#include "ui/SymbolIcon.h"
#include "ui/settings/BrandButton.h"
#include "ui/settings/KeyBadge.h"
#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/ShortcutRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Fills %1 with the platform's modifier names joined by commas and %2 with the platform's
// rendering of a sample binding, so the example in the note uses the local key style.
QString bannerText()
{
    return QStringLiteral("Shortcuts work globally while Markora is running. Combine a modifier key (%1) with any "
                          "key — e.g. %2.")
        .arg(KeyNames::modifierNames().join(QStringLiteral(", ")), KeyNames::text(QStringLiteral("⌃1")));
}

// A symbol on its own, centred in a fixed square.
class SymbolView final : public QWidget {
public:
    SymbolView(const QString& symbol, const QColor& color, qreal pointSize, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_color(color)
        , m_pointSize(pointSize)
    {
        // The square is the point size truncated to an int, plus 4: a 13-point symbol gets a 17 by
        // 17 box, which leaves a little room around the glyph.
        setFixedSize(int(pointSize) + 4, int(pointSize) + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Every repaint hands the full widget rectangle, with the colour and size stored once by
        // the constructor, to SymbolIcon.
        SymbolIcon::paint(painter, m_symbol, QRectF(rect()), m_color, m_pointSize);
    }

private:
    QString m_symbol;
    QColor m_color;
    qreal m_pointSize;
};

// The faint panel with the note on how shortcuts work.
class Banner final : public QWidget {
public:
    // Puts the info symbol and the note side by side. The text gets stretch factor 1, so it takes
    // any extra width while the symbol keeps its fixed size.
    explicit Banner(QWidget* parent)
        : QWidget(parent)
    {
        QLabel* text
            = SettingsStyle::label(bannerText(), BrandStyle::font(11, QFont::Normal), SettingsStyle::white(0.45), this);
        // With word wrap the note grows taller as needed, instead of forcing the banner and the
        // page to grow wider.
        text->setWordWrap(true);
        auto* layout = new QHBoxLayout(this);
        // The 12-pixel margins keep the symbol and text inside the rounded panel that paintEvent
        // draws over the whole rect.
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
        layout->addWidget(
            new SymbolView(QStringLiteral("info.circle"), SettingsStyle::white(0.4), 13, this), 0, Qt::AlignVCenter);
        layout->addWidget(text, 1, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Only the rounded background is painted here. The label and the symbol are child widgets
        // and paint themselves on top of it.
        SettingsStyle::paintRoundedPanel(painter, QRectF(rect()), 10, SettingsStyle::white(0.05));
    }
};

// A hairline between the rows of a card, with its own space above and below.
QWidget* divider(int padding, QWidget* parent)
{
    // The holder carries the padding as its top and bottom margins: divider(3, ...) puts 3 pixels
    // above and 3 below the 1-pixel line, 7 pixels in all.
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, padding, 0, padding);
    auto* line = new QWidget(holder);
    // A line 0.7 high covers 70 % of one pixel row: drawn as that row at 70 % of the ink.
    line->setFixedHeight(1);
    // Auto-fill makes this plain widget paint its palette's Window colour, so the line gets its
    // colour without a paintEvent.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // 0.06 scaled by 0.7 gives the line a fill alpha of 0.042.
    palette.setColor(QPalette::Window, SettingsStyle::white(0.06 * 0.7));
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}

// Returns the holder and writes its new layout through the out parameter. The layout has no
// margins and no spacing, so callers set all spacing with dividers. The pointer passed in must be
// valid, and whatever it pointed to is overwritten.
QWidget* stack(QWidget* parent, QVBoxLayout** layout)
{
    auto* holder = new QWidget(parent);
    *layout = new QVBoxLayout(holder);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    return holder;
}

// One reference row, with 6-pixel top and bottom margins: the label on the left and the key badge
// on the right.
QWidget* builtInRow(const ShortcutsContent::BuiltInShortcut& shortcut, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(
        SettingsStyle::label(shortcut.label, BrandStyle::font(12, QFont::Medium), SettingsStyle::white(0.9), row));
    // The stretch pushes the KeyBadge to the right edge of the row.
    layout->addStretch(1);
    layout->addWidget(new KeyBadge(shortcut.keys, row));
    return row;
}

} // namespace

// Built once on the first call, then the same reference is returned. The order here is the order
// of cards and rows on the page: 12 draw tools, 2 line tools and 4 shapes.
const QList<ShortcutsContent::Section>& ShortcutsContent::sections()
{
    using T = DrawingTool;
    // The static holds only the titles and tool values. Each tool's binding is read by its own
    // ShortcutRow.
    static const QList<Section> sections{
        {QStringLiteral("Draw Tools"),
            {T::select, T::cursor, T::pen, T::highlighter, T::marker, T::blurBrush, T::eraser, T::text, T::laserPointer,
                T::spotlight, T::dotPen, T::cutMove}},
        {QStringLiteral("Lines"), {T::arrow, T::line}},
        {QStringLiteral("Shapes"), {T::rectangle, T::ellipse, T::triangle, T::diamond}},
    };
    return sections;
}

// The titles and key texts come from the editing-command helpers at the first call and are then
// fixed in the static list. Later calls return that same list.
const QList<ShortcutsContent::BuiltInShortcut>& ShortcutsContent::builtInShortcuts()
{
    using E = EditingCommand;
    // Turns a command into a row made of its title and its key text. It is called only while the
    // static is being built.
    const auto command = [](EditingCommand c) { return BuiltInShortcut{commandTitle(c), commandKeyText(c)}; };
    // The whiteboard's key is in the menu. Delete is the key routing's, no hotkey of its own.
    static const QList<BuiltInShortcut> shortcuts{
        command(E::clearAll),
        command(E::undo),
        command(E::redo),
        {QStringLiteral("Delete selected"), QStringLiteral("⌫")},
        command(E::toggleMode),
        command(E::sizeUp),
        command(E::sizeDown),
    };
    return shortcuts;
}

// Everything is built here, top to bottom. Widgets go into the column in the order they appear:
// banner, tool cards, built-in card, reset row.
ShortcutsContent::ShortcutsContent(ToolBindingsStore& store, PlatformServices& platform, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Each divider is given the holder as its parent explicitly. The holder's rows are parented to
    // the card, but the holder is placed into the card only after its loop, through addContent.
    column->addWidget(new Banner(this));

    for (const Section& section : sections()) {
        auto* card = new SettingsCard(section.title, this);
        QVBoxLayout* rows = nullptr;
        // Creates the holder for this card's rows and fills in rows with the holder's layout.
        QWidget* holder = stack(card, &rows);
        for (qsizetype i = 0; i < section.tools.size(); ++i) {
            // A divider goes before every row except the first, so n rows get n - 1 dividers: the
            // 4 shapes get 3.
            if (i > 0)
                rows->addWidget(divider(3, holder));
            // Each row gets the shared store and the platform services, so it can record and show
            // its own tool's binding.
            rows->addWidget(new ShortcutRow(section.tools[i], m_store, platform, holder));
        }
        card->addContent(holder);
        column->addWidget(card);
    }

    auto* builtIn = new SettingsCard(QStringLiteral("Built-in Shortcuts"), this);
    QVBoxLayout* builtInRows = nullptr;
    QWidget* builtInHolder = stack(builtIn, &builtInRows);
    // builtInShortcuts() is called on each pass but always returns the same static list, so the
    // size and the index stay consistent.
    for (qsizetype i = 0; i < builtInShortcuts().size(); ++i) {
        if (i > 0)
            builtInRows->addWidget(divider(2, builtInHolder));
        builtInRows->addWidget(builtInRow(builtInShortcuts()[i], builtInHolder));
    }
    builtIn->addContent(builtInHolder);
    column->addWidget(builtIn);

    auto* reset = new BrandButton(QStringLiteral("Reset to Defaults"), true, false, this);
    // Gives the button an object name, so findChild can look it up by that name.
    reset->setObjectName(QStringLiteral("resetShortcuts"));
    // No confirmation: only the shortcuts change, and each is quickly set again.
    connect(reset, &QAbstractButton::clicked, this, [this] { m_store.resetToDefaults(); });
    // The leading stretch right-aligns the reset button in its row.
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(reset);
    column->addLayout(resetRow);
}

QList<ShortcutRow*> ShortcutsContent::rows() const
{
    // findChildren searches recursively, so it finds rows nested inside cards and holders, not
    // only direct children.
    return findChildren<ShortcutRow*>();
}

ShortcutRow* ShortcutsContent::row(DrawingTool tool) const
{
    // A linear scan in which the first row with a matching tool wins. It returns nullptr when no
    // row shows the tool, for example a tool that is in no section.
    for (ShortcutRow* row : rows())
        if (row->tool() == tool)
            return row;
    return nullptr;
}
