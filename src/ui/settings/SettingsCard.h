#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

// A titled group of a settings page: the title in small capitals over its content, each child
// 12 apart, on a faint rounded panel as wide as the column.
class SettingsCard final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsCard(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // The title as shown.
    QString displayedTitle() const;
    // Appends one child below the others; the card takes it over.
    void addContent(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QVBoxLayout* m_layout;
};
