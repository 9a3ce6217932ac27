#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// One stored preference keeps its type across runs: boolean, number, text or raw bytes.
using PreferenceValue = std::variant<bool, double, QString, QByteArray>;
