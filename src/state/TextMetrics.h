#pragma once

#include <QString>

// User-perceived characters, as a reader counts them: "é" written with a combining accent is one.
qsizetype graphemeCount(const QString& text);
