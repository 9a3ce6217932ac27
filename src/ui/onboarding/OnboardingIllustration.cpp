#include "ui/onboarding/OnboardingIllustration.h"

#include "ui/onboarding/OnboardingStyle.h"

#include <QPainter>

OnboardingIllustration::OnboardingIllustration(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

OnboardingIllustration::~OnboardingIllustration() = default;

void OnboardingIllustration::setLoop(std::vector<OnboardingLoop::Step> steps)
{
    m_loop = std::make_unique<OnboardingLoop>(std::move(steps));
}

void OnboardingIllustration::startMotion()
{
    if (m_loop)
        m_loop->start();
}

void OnboardingIllustration::stopMotion()
{
    if (m_loop)
        m_loop->stop();
}

QSize OnboardingIllustration::sizeHint() const
{
    return {520, kAreaHeight + 2 * kOverflow};
}

void OnboardingIllustration::setPresentation(double scale, double opacity)
{
    if (scale == m_scale && opacity == m_opacity)
        return;
    m_scale = scale;
    m_opacity = opacity;
    update();
}

void OnboardingIllustration::leave()
{
    if (m_leaving)
        return;
    m_leaving = true;
    stopMotion();
}

void OnboardingIllustration::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_leaving)
        startMotion();
}

void OnboardingIllustration::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopMotion();
}

void OnboardingIllustration::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    OnboardingStyle::fade(painter, m_opacity);
    paintIllustration(painter);
}
