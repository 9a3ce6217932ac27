/*
 * Builds and runs the settings window's content. On the left is a fixed-width sidebar with a drag
 * strip, a close button, the brand mark, one item per tab and a version line. A painted divider
 * separates it from a scroll area whose column holds a title header, the current page and a
 * trailing stretch. Selecting a tab highlights its item, retitles the header and replaces the page
 * with a newly built one. The Advanced page asks for a reset through requestReset, which keeps at
 * most one confirmation open. paintEvent draws the glass and the sidebar tint behind everything.
 */
#include "ui/settings/SettingsView.h"

#include "platform/PlatformServices.h"

#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/DropShadow.h"
#include "ui/SymbolIcon.h"
#include "ui/VisualEffectBackground.h"
#include "ui/WindowDragHandle.h"
#include "ui/settings/AdvancedContent.h"
#include "ui/settings/AppearanceContent.h"
#include "ui/settings/DrawingContent.h"
#include "ui/settings/ExportContent.h"
#include "ui/settings/GeneralContent.h"
#include "ui/settings/GradientText.h"
#include "ui/settings/SettingsSidebarItem.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/ShortcutsContent.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Shared by the glass fill, the sidebar clip and the border in paintEvent.
constexpr double kCornerRadius = 12;

// The brand mark: a gradient disc with the pen symbol, glowing coral, over the name.
class BrandBlock final : public QWidget {
public:
    explicit BrandBlock(QWidget* parent)
        : QWidget(parent)
    {
        // A top margin of 28, the 46-pixel disc, an 8-pixel gap, the 18-pixel text line and 22
        // below make 122 pixels, matching the offsets used in paintEvent.
        setFixedHeight(28 + 46 + 8 + 18 + 22);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disc is centred horizontally with its top at y 28. In the 168-wide sidebar its left
        // edge is at 61.
        const QRectF disc((width() - 46) / 2.0, 28, 46, 46);
        QPainterPath circle;
        circle.addEllipse(disc);
        QColor glow = SettingsStyle::coral();
        glow.setAlphaF(0.5f);
        // The shadow is painted before the fill, so the glow lies beneath the disc.
        DropShadow::paint(painter, circle, glow, 12, QPointF(0, 4));
        painter.fillPath(circle, SettingsStyle::brandGradient());
        SymbolIcon::paint(painter, QStringLiteral("pencil.tip.crop.circle.fill"), disc, QColor(Qt::white), 22,
            SymbolWeight::semibold);

        const QFont font = BrandStyle::font(13, QFont::Bold);
        const QString name = QStringLiteral("Markora");
        const QFontMetricsF metrics(font);
        const double textWidth = metrics.horizontalAdvance(name);
        const QRectF line((width() - textWidth) / 2, disc.bottom() + 8, textWidth, 18);
        QPainterPath text;
        // Places the baseline so that the text's line box is centred in the 18-pixel line: the
        // top, plus half the spare height, plus the ascent.
        text.addText(
            QPointF(line.left(), line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent()), font, name);
        QLinearGradient gradient = SettingsStyle::brandGradient();
        // Logical coordinates, with the stops at the line's corners, spread the whole gradient
        // across the name's box alone.
        gradient.setCoordinateMode(QGradient::LogicalMode);
        gradient.setStart(line.topLeft());
        gradient.setFinalStop(line.bottomRight());
        painter.fillPath(text, gradient);
    }
};

// A full-height line between the sidebar and the content, fading downwards.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, SettingsStyle::white(0.12));
        gradient.setColorAt(1, SettingsStyle::white(0.03));
        QPainter(this).fillRect(rect(), gradient);
    }
};

// The gradient line under the page title.
class HeaderBar final : public QWidget {
public:
    explicit HeaderBar(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.6);
        painter.fillPath(ContinuousShape::roundedRect(QRectF(0, 0, width(), 1.5), 1), SettingsStyle::brandGradient());
    }
};

// The window's close button, where a titled window keeps it: on the drag strip.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(12, 12);
        setToolTip(QStringLiteral("Close"));
        // WA_Hover makes the widget repaint on enter and leave, so the cross drawn under
        // underMouse() appears and disappears.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(isDown() ? QColor(0xBF, 0x46, 0x3F) : QColor(0xFF, 0x5F, 0x57));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(rect()));
        if (underMouse()) {
            painter.setPen(QPen(QColor(0x4D, 0x00, 0x00, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(3.8, 3.8), QPointF(8.2, 8.2));
            painter.drawLine(QPointF(8.2, 3.8), QPointF(3.8, 8.2));
        }
    }
};

} // namespace

SettingsView::SettingsView(
    PlatformServices& platform, ToolBindingsStore& bindings, const ActiveRenderer& renderer, QWidget* parent)
    : QWidget(parent)
    , m_settings(*platform.preferences)
    , m_bindings(bindings)
    , m_platform(platform)
    , m_renderer(renderer)
{
    setFixedSize(kSize);
    setAttribute(Qt::WA_TranslucentBackground);
    // Child widgets and pages built later inherit this dark palette unless they set their own.
    setPalette(SettingsStyle::darkPalette());

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildSidebar());
    root->addWidget(new Divider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 1px 4px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,70); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    // Created without a parent; setWidget below reparents it into the scroll area.
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(20);

    auto* header = new QWidget(content);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(6);
    m_title = new GradientText(QString(), BrandStyle::font(22, QFont::Bold), header);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(new HeaderBar(header));
    m_column->addWidget(header);
    // The stretch keeps pages aligned to the top. setSelectedTab inserts each page at index 1,
    // between the header and this stretch.
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    // The scroll area fills its content by default; the glass must show through.
    content->setAutoFillBackground(false);
    root->addWidget(m_scroll, 1);

    m_selectedTab = SettingsTab::advanced; // so the first selection builds the general page
    setSelectedTab(SettingsTab::general);
}

SettingsView::~SettingsView() = default;

QWidget* SettingsView::buildSidebar()
{
    auto* sidebar = new QWidget(this);
    sidebar->setFixedWidth(kSidebarWidth);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_dragHandle = new WindowDragHandle(sidebar);
    m_dragHandle->setFixedHeight(kDragStripHeight);
    auto* close = new CloseButton(m_dragHandle);
    close->move(12, 8);
    // window() is the top-level window that holds the view, so the button closes that whole
    // window.
    connect(close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    layout->addWidget(m_dragHandle);
    layout->addWidget(new BrandBlock(sidebar));

    auto* tabs = new QVBoxLayout;
    tabs->setContentsMargins(10, 0, 10, 0);
    tabs->setSpacing(3);
    // Items are added in table order, so m_items[i] holds tab i; sidebarItem depends on this.
    for (const SettingsTabInfo& info : kSettingsTabs) {
        auto* item = new SettingsSidebarItem(info.tab, sidebar);
        connect(item, &QAbstractButton::clicked, this, [this, tab = info.tab] { setSelectedTab(tab); });
        tabs->addWidget(item);
        m_items.append(item);
    }
    layout->addLayout(tabs);
    layout->addStretch(1);

    m_version = SettingsStyle::label(versionText(QCoreApplication::applicationVersion()),
        BrandStyle::font(10, QFont::Normal), SettingsStyle::white(0.3), sidebar);
    m_version->setAlignment(Qt::AlignHCenter);
    m_version->setContentsMargins(0, 0, 0, 16);
    layout->addWidget(m_version);
    return sidebar;
}

QString SettingsView::versionText(const QString& version)
{
    return QStringLiteral("v") + (version.isEmpty() ? QStringLiteral("1.0") : version);
}

QString SettingsView::versionLabelText() const
{
    return m_version->text();
}

QString SettingsView::headerTitle() const
{
    return m_title->text();
}

SettingsSidebarItem* SettingsView::sidebarItem(SettingsTab tab) const
{
    // QList::value returns nullptr for an index out of range. The index equals the enum value
    // because the items were added in table order.
    return m_items.value(qsizetype(tab));
}

void SettingsView::setSelectedTab(SettingsTab tab)
{
    // Selecting the tab already shown keeps its page and scroll position. When there is no page
    // yet, even the same tab builds one.
    if (tab == m_selectedTab && m_page)
        return;
    m_selectedTab = tab;
    for (SettingsSidebarItem* item : std::as_const(m_items))
        item->setSelected(item->tab() == tab);
    m_title->setText(settingsTabTitle(tab));
    // Pages keep nothing between showings: each selection builds its page afresh.
    delete m_page;
    m_page = makePage(tab);
    m_page->setParent(m_scroll->widget());
    // Index 1 puts the page just below the header and above the stretch.
    m_column->insertWidget(1, m_page);
    m_page->show();
    m_scroll->verticalScrollBar()->setValue(0);
}

QWidget* SettingsView::makePage(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return new GeneralContent(m_settings, m_platform);
    case SettingsTab::appearance:
        return new AppearanceContent(m_settings);
    case SettingsTab::drawing:
        return new DrawingContent(m_settings, m_renderer);
    case SettingsTab::shortcuts:
        return new ShortcutsContent(m_bindings, m_platform);
    case SettingsTab::exportTab:
        return new ExportContent(m_settings);
    case SettingsTab::advanced: {
        auto* page = new AdvancedContent(m_settings);
        connect(page, &AdvancedContent::showResetRequested, this, &SettingsView::requestReset);
        return page;
    }
    }
    // Reached only if tab holds a value outside the enum; the general page is the fallback.
    return new GeneralContent(m_settings, m_platform);
}

void SettingsView::requestReset()
{
    // The QPointer becomes null once the dialog is destroyed, so this check sees only a live
    // alert. A repeated request brings that alert to the front instead of opening a second one.
    if (m_resetAlert) {
        m_resetAlert->raise();
        return;
    }
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Reset Settings"),
        QStringLiteral("Reset all settings to defaults? This cannot be undone."), QMessageBox::NoButton, this);
    // The dialog deletes itself when closed, and the QPointer then reads null rather than
    // dangling.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setPalette(SettingsStyle::darkPalette());
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* reset = alert->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    // Cancel is both the default and the escape button, so Enter and Escape both leave the
    // settings untouched.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // Only the Reset button captured at creation compares equal; any other button leads to
    // finishResetAlert(false).
    connect(alert, &QMessageBox::buttonClicked, this,
        [this, reset](QAbstractButton* button) { finishResetAlert(button == reset); });
    // Closed any other way (Escape, the window manager): nothing is reset.
    connect(alert, &QDialog::finished, this, [this, alert] {
        // Clears the pointer only if it still refers to this alert, since buttonClicked may
        // already have cleared it.
        if (m_resetAlert == alert)
            m_resetAlert = nullptr;
    });
    m_resetAlert = alert;
    alert->open();
}

void SettingsView::finishResetAlert(bool reset)
{
    // Cleared first, so showResetAlert reads false even while the dialog is still closing.
    m_resetAlert = nullptr;
    if (reset)
        m_settings.resetToDefaults();
}

void SettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // Draws the glass first, then the sidebar tint clipped to the same rounded shape so it stays
    // inside the corners, then the border over both.
    VisualEffectBackground::paint(painter, bounds, kCornerRadius, SettingsStyle::settingsTint(), 0.45);
    painter.save();
    painter.setClipPath(VisualEffectBackground::shape(bounds, kCornerRadius));
    painter.fillRect(QRectF(0, 0, kSidebarWidth, height()), SettingsStyle::white(0.04));
    painter.restore();
    VisualEffectBackground::paintBorder(painter, bounds, kCornerRadius, 0.8, 0.15, 0.04);
}
