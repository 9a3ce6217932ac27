# Precompiled Qt, standard and GoogleTest headers: most of a translation unit's compile time is
# spent parsing them. Each target gets the set its own dependencies can see. The compiler cache
# still hits them in another clone (see the launcher in the top-level CMakeLists.txt).
option(MARKORA_PCH "Precompile the common headers" ON)

set(markora_pch_core <algorithm> <array> <cmath> <functional> <memory> <optional> <vector>
    <QByteArray> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList>)
set(markora_pch_gui ${markora_pch_core} <QColor> <QImage> <QPainter> <QPainterPath> <QPointF> <QRectF>)
set(markora_pch_widgets ${markora_pch_gui} <QWidget>)
set(markora_pch_tests ${markora_pch_widgets} <gtest/gtest.h> <QSignalSpy> <QTest>)

function(markora_precompile target set)
  if(MARKORA_PCH)
    target_precompile_headers(${target} PRIVATE ${markora_pch_${set}})
  endif()
endfunction()
