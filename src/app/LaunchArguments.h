#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a start of the program asks for. A start while Markora runs hands it to the running one.
enum class LaunchRequest { menu, toggle, settings, tutorial, quit };

class LaunchArguments {
public:
    // From the arguments after the program's name: none asks for the menu; nullopt for anything
    // else than one known option.
    static std::optional<LaunchRequest> parse(const QStringList& arguments);
    // The word that travels to the running process, and back.
    static QByteArray word(LaunchRequest request);
    static std::optional<LaunchRequest> fromWord(const QByteArray& word);
    static QString usage();
};
