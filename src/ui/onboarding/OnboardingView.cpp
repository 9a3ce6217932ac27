/*
 * Drives the tutorial window through a list of page visits: the last visit is the current page,
 * and earlier ones are leaving, each with its picture widget, laid-out text and in and out
 * animation values. setStep marks every page as leaving, appends a new page, and animates the
 * dots, Back's presence and the column's top. Every animation tick relayouts the children and
 * repaints. Pages are deleted once both out animations have ended. Painting copies a cached glass
 * image, then draws each page's text and the dots; the picture widgets paint themselves.
 */
#include "ui/onboarding/OnboardingView.h"

#include "platform/KeyNames.h"
#include "platform/Preferences.h"
#include "platform/WindowBlur.h"
#include "ui/BrandStyle.h"
#include "ui/ContinuousShape.h"
#include "ui/Motion.h"
#include "ui/VisualEffectBackground.h"
#include "ui/onboarding/HotkeyIllustration.h"
#include "ui/onboarding/ModesIllustration.h"
#include "ui/onboarding/OnboardingButton.h"
#include "ui/onboarding/OnboardingStyle.h"
#include "ui/onboarding/ToolsIllustration.h"
#include "ui/onboarding/WelcomeIllustration.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kHasSeenOnboarding = QStringLiteral("hasSeenOnboarding");

constexpr Spring kPictureSpring{0.44, 0.78};
constexpr Spring kTextSpring{0.38, 0.82};
constexpr Spring kDotSpring{0.32, 0.7};
constexpr Spring kNavSpring{0.32, 0.8};

constexpr double kTopSpace = 46;
constexpr double kArea = OnboardingIllustration::kAreaHeight;
constexpr double kTextTop = 26;
constexpr double kTextBottom = 28;
constexpr double kTitleSpacing = 10;
constexpr double kBodyPadding = 50;
constexpr double kBodyLineSpacing = 4;
constexpr double kDotHeight = 7;
constexpr double kDotWide = 22;
constexpr double kDotSpacing = 7;
constexpr double kDotsBottom = 24;
constexpr double kButtonHeight = 44;
constexpr double kNavBottom = 36;
constexpr double kNavSide = 40;
constexpr double kNavSpacing = 10;
constexpr double kBackWidth = 88;
// Everything in the column but the text block.
constexpr double kColumnFixed
    = kTopSpace + kArea + kTextTop + kTextBottom + kDotHeight + kDotsBottom + kButtonHeight + kNavBottom;

QFont titleFont()
{
    return BrandStyle::font(23, QFont::Bold, BrandStyle::Design::rounded);
}

QFont bodyFont()
{
    return BrandStyle::font(13, QFont::Normal);
}

// Lays `text` out in lines centred within `width`, `spacing` apart; answers the block's height.
double layoutCentred(QTextLayout& layout, const QString& text, const QFont& font, double width, double spacing)
{
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // Each line gets the full width, so the centre alignment centres it within `width`, and each
    // line sits directly below the previous one plus `spacing`.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + spacing;
    }
    layout.endLayout();
    return layout.lineCount() > 0 ? y - spacing : 0;
}

OnboardingIllustration* makeIllustration(int step, Scheduler& scheduler, QWidget* parent)
{
    // Steps 0 to 2 each have their own picture; any other step, 3 included, gets the tools
    // picture.
    switch (step) {
    case 0:
        return new WelcomeIllustration(scheduler, parent);
    case 1:
        return new HotkeyIllustration(scheduler, parent);
    case 2:
        return new ModesIllustration(scheduler, parent);
    default:
        return new ToolsIllustration(scheduler, parent);
    }
}

} // namespace

// One visit of a page: its picture and text, coming in and, once left, going out.
struct OnboardingView::Page {
    int step = 0;
    bool leaving = false;
    // QPointer becomes null if the widget is destroyed, which layout and pictureCount rely on.
    QPointer<OnboardingIllustration> illustration;
    // The in values go from 0 to 1 on arrival, and the out values go from 0 to 1 after the page is
    // left; opacity reads them clamped.
    AnimatedValue pictureIn{0};
    AnimatedValue pictureOut{0};
    AnimatedValue textIn{0};
    AnimatedValue textOut{0};
    QTextLayout title;
    QTextLayout body;
    double titleHeight = 0;
    double textHeight = 0;

    // A page must have been marked leaving before its out values can make it count as gone.
    bool hasLeft() const { return leaving && pictureOut.value() >= 1 && textOut.value() >= 1; }
};

OnboardingView::OnboardingView(
    Preferences& preferences, Scheduler& scheduler, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_scheduler(scheduler)
    , m_onDismiss(std::move(onDismiss))
    , m_backPresence(0, this)
    , m_columnTop(0, this)
{
    // The column arithmetic below assumes exactly kWidth × kHeight.
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    // Lets the window's pixels be only what paintEvent draws, the glass included, instead of an
    // opaque fill.
    setAttribute(Qt::WA_TranslucentBackground);

    m_back = new OnboardingButton(OnboardingButton::Kind::back, this);
    m_next = new OnboardingButton(OnboardingButton::Kind::next, this);
    // Page 0 has no Back: it starts disabled, fully slid out and hidden, matching m_backPresence
    // at 0.
    m_back->setEnabled(false);
    m_back->setPresence(0);
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &OnboardingView::back);
    connect(m_next, &QAbstractButton::clicked, this, &OnboardingView::next);

    const auto relayout = [this] {
        layoutChildren();
        update();
    };
    for (int i = 0; i < kPageCount; ++i) {
        // A dot's value goes from 0 to 1 as its page becomes current; the first page's dot starts
        // current.
        m_dots[size_t(i)] = std::make_unique<AnimatedValue>(i == 0 ? 1 : 0, this);
        connect(m_dots[size_t(i)].get(), &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // Back's presence and the column top both move child widgets, so their ticks relayout as well
    // as repaint; dot ticks only repaint.
    connect(&m_backPresence, &AnimatedValue::valueChanged, this, relayout);
    connect(&m_columnTop, &AnimatedValue::valueChanged, this, relayout);

    // The first page arrives without animation, and its column top is set outright.
    m_pages.push_back(makePage(0, false));
    m_columnTop.setValue(columnTopFor(*m_pages.back()));
    layoutChildren();
}

OnboardingView::~OnboardingView() = default;

OnboardingView* OnboardingView::createWindow(
    Preferences& preferences, Scheduler& scheduler, std::function<void()> onDismiss)
{
    auto* view = new OnboardingView(preferences, scheduler, std::move(onDismiss));
    // The window manager shows this in its title bar and task list.
    view->setWindowTitle(QStringLiteral("Markora"));
    return view;
}

bool OnboardingView::hoverBack() const
{
    return m_back->isHovered();
}

bool OnboardingView::hoverNext() const
{
    return m_next->isHovered();
}

OnboardingIllustration* OnboardingView::illustration() const
{
    // The newest visit, at the back of the list, is the current page.
    return m_pages.empty() ? nullptr : m_pages.back()->illustration.data();
}

int OnboardingView::pictureCount() const
{
    // Counts leaving pages too, as long as their pictures have not yet been deleted.
    return int(std::count_if(m_pages.begin(), m_pages.end(), [](const auto& page) { return page->illustration; }));
}

void OnboardingView::next()
{
    // On the last page Next finishes instead of moving on.
    if (m_step >= kPageCount - 1)
        finish();
    else
        setStep(m_step + 1);
}

void OnboardingView::back()
{
    if (m_step > 0)
        setStep(m_step - 1);
}

void OnboardingView::finish()
{
    // Stored before the host hears of it, so whatever the host does next finds it set.
    m_preferences.setBool(kHasSeenOnboarding, true);
    // An empty callback is allowed; the preference is already stored either way.
    if (m_onDismiss)
        m_onDismiss();
}

QString OnboardingView::bodyText(int step)
{
    const QString body = QString::fromUtf8(obSteps[size_t(step)].body);
    // Bodies without "%1" are returned untouched, so arg is never called on text that has no
    // placeholder.
    return body.contains(QLatin1String("%1")) ? body.arg(KeyNames::text(QStringLiteral("⌘⇧P"))) : body;
}

std::unique_ptr<OnboardingView::Page> OnboardingView::makePage(int step, bool animated)
{
    auto page = std::make_unique<Page>();
    page->step = step;
    const Step& texts = obSteps[size_t(step)];
    // The title lays out across the full width with no line spacing. The body is inset by
    // kBodyPadding on each side, so it is 520 − 100 = 420 wide.
    page->titleHeight = layoutCentred(page->title, QString::fromUtf8(texts.title), titleFont(), kWidth, 0);
    const double bodyHeight
        = layoutCentred(page->body, bodyText(step), bodyFont(), kWidth - 2 * kBodyPadding, kBodyLineSpacing);
    // textHeight sets both the column's vertical centring and the nav row's position.
    page->textHeight = page->titleHeight + kTitleSpacing + bodyHeight;

    // Unanimated pages start fully in. Animated ones start at 0 and spring to 1 only after the
    // signals are connected, so every tick reaches the layout.
    if (!animated) {
        page->pictureIn.setValue(1);
        page->textIn.setValue(1);
    }
    const auto repaint = [this] {
        layoutChildren();
        update();
    };
    for (AnimatedValue* value : {&page->pictureIn, &page->pictureOut, &page->textIn, &page->textOut}) {
        connect(value, &AnimatedValue::valueChanged, this, repaint);
        // A page may not go while its own animation is still reporting.
        connect(value, &AnimatedValue::finished, this, &OnboardingView::pruneLeftPages, Qt::QueuedConnection);
    }
    if (animated) {
        page->pictureIn.animateTo(1, kPictureSpring);
        page->textIn.animateTo(1, kTextSpring);
    }
    // The picture becomes a child of the view. lower() puts it beneath every sibling, the buttons
    // and older pictures included. show() is needed because a child created after its parent is
    // shown would otherwise stay hidden.
    page->illustration = makeIllustration(step, m_scheduler, this);
    page->illustration->lower();
    page->illustration->show();
    return page;
}

void OnboardingView::setStep(int step)
{
    // Out-of-range steps are clamped, and asking for the current step does nothing, so no
    // duplicate page is made.
    step = std::clamp(step, 0, kPageCount - 1);
    if (step == m_step)
        return;
    m_step = step;
    // Finished pages are dropped before the new one is added.
    pruneLeftPages();
    for (const auto& page : m_pages) {
        // Pages already leaving keep their running out animation; only the page that was current
        // starts to leave.
        if (page->leaving)
            continue;
        page->leaving = true;
        if (page->illustration)
            page->illustration->leave();
        page->pictureOut.animateTo(1, kPictureSpring);
        page->textOut.animateTo(1, kTextSpring);
    }
    // Appended last, the new page becomes the current one for layout and painting.
    m_pages.push_back(makePage(step, true));
    for (int i = 0; i < kPageCount; ++i)
        m_dots[size_t(i)]->animateTo(i == step ? 1 : 0, kDotSpring);
    // Back stays to slide away, but takes no click once page 0 is reached.
    m_back->setEnabled(step > 0);
    m_backPresence.animateTo(step > 0 ? 1 : 0, kNavSpring);
    // The column slides so that the new page's text height is centred.
    m_columnTop.animateTo(columnTopFor(*m_pages.back()), kTextSpring);
    layoutChildren();
    update();
}

void OnboardingView::pruneLeftPages()
{
    const auto gone = std::remove_if(m_pages.begin(), m_pages.end(), [](const auto& page) {
        // A page is kept until it has left and neither of its out values is still animating.
        if (!page->hasLeft() || page->pictureOut.isRunning() || page->textOut.isRunning())
            return false;
        // The picture's parent is the view, which would otherwise keep it until the view itself is
        // destroyed, so it is deleted here.
        delete page->illustration.data();
        return true;
    });
    if (gone == m_pages.end())
        return;
    m_pages.erase(gone, m_pages.end());
    update();
}

double OnboardingView::columnTopFor(const Page& page) const
{
    // Centres the whole column vertically. E.g. with a text height of 80 the column is 46 + 210 +
    // 26 + 28 + 7 + 24 + 44 + 36 + 80 = 501 high, so its top is round((580 − 501) / 2) =
    // round(39.5) = 40.
    return std::round((kHeight - (kColumnFixed + page.textHeight)) / 2);
}

void OnboardingView::layoutChildren()
{
    // Guards calls made before the first page exists.
    if (m_pages.empty())
        return;
    const double top = m_columnTop.value();
    const double areaCentre = top + kTopSpace + kArea / 2;
    for (const auto& page : m_pages) {
        OnboardingIllustration* picture = page->illustration;
        if (!picture)
            continue;
        // Each picture is centred horizontally and on the picture area's centre line, whatever
        // size it asks for, so its overflow spreads evenly on every side.
        const QSize size = picture->sizeHint();
        picture->setGeometry((kWidth - size.width()) / 2, int(std::lround(areaCentre - size.height() / 2.0)),
            size.width(), size.height());
        // E.g. a fully arrived page halfway out gets scale 1 × 1.05 = 1.05 and opacity 1 × 0.5 =
        // 0.5.
        const double in = page->pictureIn.value();
        const double out = page->pictureOut.value();
        // In: grows from 0.84 while fading in; out: swells to 1.1 while fading out.
        picture->setPresentation(
            lerp(0.84, 1, in) * lerp(1, 1.1, out), std::clamp(in, 0.0, 1.0) * (1 - std::clamp(out, 0.0, 1.0)));
    }

    const Page& current = *m_pages.back();
    // The nav row sits below the current page's text and the dots, so it moves with both the
    // current text height and the animated column top.
    const double navY
        = top + kTopSpace + kArea + kTextTop + current.textHeight + kTextBottom + kDotHeight + kDotsBottom;
    const double presence = m_backPresence.value();
    // At presence 0 Back is shifted left by its width plus the side margin, fully off the left
    // edge. At 0.5 the shift is 64, so Back sits at 40 − 64 = −24.
    const double shift = (1 - presence) * (kNavSide + kBackWidth);
    m_back->setGeometry(QRectF(kNavSide - shift, navY, kBackWidth, kButtonHeight).toRect());
    m_back->setPresence(presence);
    // Back stays visible while it slides out after a return to page 0, and is hidden once it is
    // nearly gone.
    m_back->setVisible(m_step > 0 || presence > 0.01);
    // Next starts after Back and the spacing at full presence (40 + 98 = 138), or at the side
    // margin at presence 0. It always ends kNavSide from the right, so at full presence it is 520
    // − 40 − 138 = 342 wide.
    const double nextLeft = kNavSide + presence * (kBackWidth + kNavSpacing);
    m_next->setGeometry(QRectF(nextLeft, navY, kWidth - kNavSide - nextLeft, kButtonHeight).toRect());
}

const QImage& OnboardingView::glass()
{
    const double dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    // The glass is rebuilt only when the widget's pixel size or its ratio changes; e.g. 520 × 580
    // at ratio 1.5 needs 780 × 870 pixels.
    if (m_glass.size() != pixels || m_glass.devicePixelRatio() != dpr) {
        m_glass = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_glass.setDevicePixelRatio(dpr);
        m_glass.fill(Qt::transparent);
        QPainter painter(&m_glass);
        painter.setRenderHint(QPainter::Antialiasing);
        // The glass under the window's tint.
        VisualEffectBackground::paint(painter, rect(), 0, OnboardingStyle::obTint(), 0.62);
    }
    return m_glass;
}

void OnboardingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The glass is the same in every frame: painted once, then copied where asked.
    const QRect area = event->rect();
    const double dpr = devicePixelRatioF();
    // The source rectangle is in image pixels, so the update rectangle's logical coordinates are
    // multiplied by the ratio.
    painter.drawImage(QRectF(area), glass(), QRectF(QPointF(area.topLeft()) * dpr, QSizeF(area.size()) * dpr));

    const double top = m_columnTop.value();
    // A frame of a picture's own motion reaches nothing of the column below the picture.
    const double columnBelow = top + kTopSpace + kArea + kTextTop;
    // The test starts one pixel above the floored edge, so an update that touches the text's top
    // row still repaints it.
    if (!event->region().intersects(QRect(0, int(std::floor(columnBelow)) - 1, width(), height())))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Leaving pages draw their text too, so old text slides out while new text slides in; later
    // pages draw on top.
    for (const auto& page : m_pages)
        paintText(painter, *page, top + kTopSpace + kArea + kTextTop);
    const Page& current = *m_pages.back();
    paintDots(painter, top + kTopSpace + kArea + kTextTop + current.textHeight + kTextBottom);
    ToolbarControl::paintControls(this, painter);
}

void OnboardingView::paintText(QPainter& painter, const Page& page, double top) const
{
    const double in = page.textIn.value();
    const double out = page.textOut.value();
    // The in fraction times what remains of the out one, both clamped; e.g. in 1 and out 0.25 give
    // 0.75.
    const double opacity = std::clamp(in, 0.0, 1.0) * (1 - std::clamp(out, 0.0, 1.0));
    if (opacity <= 0)
        return;
    // In from the trailing edge, out to the leading one.
    const double x = (1 - in) * kWidth - out * kWidth;
    painter.save();
    painter.setOpacity(opacity);
    painter.setPen(Qt::white);
    page.title.draw(&painter, QPointF(x, top));
    painter.setPen(BrandStyle::white(0.48));
    // The body's layout is narrower, so it is drawn kBodyPadding in from the title's x to be
    // centred on the same axis.
    page.body.draw(&painter, QPointF(x + kBodyPadding, top + page.titleHeight + kTitleSpacing));
    painter.restore();
}

void OnboardingView::paintDots(QPainter& painter, double y) const
{
    std::array<double, kPageCount> widths{};
    // The total starts with the three gaps and adds each dot, which widens from 7 to 22 as it
    // becomes current. With one current dot the total is 21 + 22 + 7 + 7 + 7 = 64, so the row
    // starts at (520 − 64) / 2 = 228.
    double total = (kPageCount - 1) * kDotSpacing;
    for (int i = 0; i < kPageCount; ++i) {
        widths[size_t(i)] = lerp(kDotHeight, kDotWide, m_dots[size_t(i)]->value());
        total += widths[size_t(i)];
    }
    double x = (kWidth - total) / 2;
    for (int i = 0; i < kPageCount; ++i) {
        const QRectF dot(x, y, widths[size_t(i)], kDotHeight);
        const QPainterPath capsule = ContinuousShape::capsule(dot);
        const double current = std::clamp(m_dots[size_t(i)]->value(), 0.0, 1.0);
        // Each dot crossfades: the dim white fades out as the gradient fades in, by the same
        // clamped amount.
        if (current < 1)
            painter.fillPath(capsule, BrandStyle::white(0.18 * (1 - current)));
        if (current > 0) {
            painter.save();
            painter.setOpacity(current);
            painter.fillPath(capsule, OnboardingStyle::obGradient());
            painter.restore();
        }
        x += widths[size_t(i)] + kDotSpacing;
    }
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    // Return presses Next, as a window's default button; keypad Enter too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Any other modifier, such as Shift, lets the event go on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // Going through the button respects its enabled state and reaches next() through its
        // clicked signal.
        m_next->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Blur and focus are requested only when the view is a top-level window, not when it is
    // embedded in another widget.
    if (isWindow()) {
        WindowBlur::request(windowHandle(), QRegion(rect()));
        setFocus(Qt::ActiveWindowFocusReason);
    }
}
