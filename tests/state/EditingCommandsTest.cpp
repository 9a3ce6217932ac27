#include "state/EditingCommands.h"

#include "state/KeyText.h"

#include <QSet>

#include <gtest/gtest.h>

// What the toolbar, the shortcuts page and the menu show for a command are the keys it is
// registered on, and each command has an id of its own for the desktop's shortcut list.
TEST(EditingCommands, EachCommandShowsTheKeysItIsRegisteredOn)
{
    // The keys the key table has no entry for, as their glyphs.
    const QHash<QString, quint32> glyphKeys{
        {QStringLiteral("⌫"), KeyCodes::deleteBackward},
        {QStringLiteral("⎋"), KeyCodes::escape},
        {QStringLiteral("\u2212"), KeyCodes::minus},
    };
    QSet<QString> ids;
    for (const EditingCommandInfo& info : kEditingCommands) {
        const QString text = commandKeyText(info.command);
        SCOPED_TRACE(text.toStdString());
        KeyModifiers shown;
        for (const uint c : text.toUcs4()) {
            if (c == KeyText::kControl)
                shown |= KeyModifier::control;
            else if (c == KeyText::kOption)
                shown |= KeyModifier::option;
            else if (c == KeyText::kShift)
                shown |= KeyModifier::shift;
            else if (c == KeyText::kCommand)
                shown |= KeyModifier::command;
        }
        EXPECT_EQ(shown, info.modifiers);
        const QString key = KeyText::keyPart(text);
        if (const auto entry = KeyText::lookUp(key))
            EXPECT_EQ(entry->code, info.code);
        else
            EXPECT_EQ(glyphKeys.value(key, ~0u), info.code);
        EXPECT_FALSE(commandTitle(info.command).isEmpty());
        ids.insert(QString::fromLatin1(info.id));
    }
    EXPECT_EQ(std::size_t(ids.size()), kEditingCommands.size());
}
