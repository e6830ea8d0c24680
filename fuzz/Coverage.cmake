# Comparison tracing in the fuzz build (CF_FUZZ), file by file. Every file keeps its edge
# counters and its address and undefined-behaviour checks; the comparisons are traced, so that the
# fuzzer learns the constants an input is compared with, only where the input's bytes meet them:
# decoding and reading the record, tags, expressions, formats, scripts, names and paths. The
# files below lay out, measure, draw, encode and write: their comparisons are of widths,
# positions, pixels and counts, which no mutation of the input steers, and tracing them took a
# large share of every run.
set(cf_untraced_comparisons
    platform/Bitmap.cpp platform/Canvas.cpp platform/Color.cpp platform/FontCache.cpp
    platform/FontData.cpp platform/FontFace.cpp platform/FontResolver.cpp
    platform/FreeTypeHandles.cpp platform/GlyphImages.cpp platform/OutlineMetrics.cpp
    platform/RandomBytes.cpp platform/RasterCanvas.cpp platform/RasterDrawing.cpp
    platform/Shaper.cpp
    platform/qt/QtBitmap.cpp platform/qt/QtCanvas.cpp platform/qt/QtPainting.cpp
    report/ClassRegistry.cpp report/DesignReader.cpp report/DesignValue.cpp
    report/DesignWriter.cpp report/ObjectCopy.cpp report/PropertyHelpers.cpp
    report/TfrxComponent.cpp report/TfrxCustomMemoViewDraw.cpp report/TfrxDrawText.cpp
    report/TfrxDrawTextMeasure.cpp report/TfrxDrawTextOutput.cpp report/TfrxDrawTextWrap.cpp
    report/TfrxEngine.cpp report/TfrxLineShapeDraw.cpp report/TfrxPreviewPages.cpp
    report/TfrxReportComponent.cpp report/TfrxView.cpp report/frxExportPages.cpp)
file(GLOB cf_pdf_sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/pdf/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/pdf/detail/*.cpp)
# The PDF writer's text strings take the record's letters: those keep their tracing.
list(REMOVE_ITEM cf_pdf_sources pdf/PdfDocEncoding.cpp)
list(APPEND cf_untraced_comparisons ${cf_pdf_sources})
set_source_files_properties(${cf_untraced_comparisons} PROPERTIES
                            COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
