#pragma once

#include "state/SettingsStore.h"
#include "ui/settings/SettingsTab.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class ActiveRenderer;
class GradientText;
struct PlatformServices;
class QLabel;

class QScrollArea;
class QVBoxLayout;
class SettingsSidebarItem;
class ToolBindingsStore;
class WindowDragHandle;

// The settings window's content: the sidebar of tabs, and to its right a scrolling column with
// the selected tab's title and page. It owns the window's one settings store.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{640, 500};
    static constexpr int kSidebarWidth = 168;
    static constexpr int kDragStripHeight = 28;

    // The store reads the platform's preferences; the shortcuts page edits `bindings`.
    // `renderer` names what draws, on the drawing page.
    SettingsView(PlatformServices& platform, ToolBindingsStore& bindings, const ActiveRenderer& renderer,
        QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsStore& settings() { return m_settings; }
    SettingsTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(SettingsTab tab);
    // The page of the selected tab.
    QWidget* page() const { return m_page; }
    QString headerTitle() const;
    SettingsSidebarItem* sidebarItem(SettingsTab tab) const;
    WindowDragHandle* dragHandle() const { return m_dragHandle; }
    QScrollArea* contentColumn() const { return m_scroll; }
    QString versionLabelText() const;

    // "v" and the program's version, or "v1.0" when it has none.
    static QString versionText(const QString& version);

    // The reset confirmation; the Advanced page asks for it.
    void requestReset();
    bool showResetAlert() const { return m_resetAlert != nullptr; }
    QMessageBox* resetAlert() const { return m_resetAlert; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildSidebar();
    QWidget* makePage(SettingsTab tab);
    void finishResetAlert(bool reset);

    SettingsStore m_settings;
    ToolBindingsStore& m_bindings;
    PlatformServices& m_platform;
    const ActiveRenderer& m_renderer;
    SettingsTab m_selectedTab = SettingsTab::general;
    QList<SettingsSidebarItem*> m_items;
    WindowDragHandle* m_dragHandle = nullptr;
    QLabel* m_version = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    GradientText* m_title = nullptr;
    QWidget* m_page = nullptr;
    QPointer<QMessageBox> m_resetAlert;
};
