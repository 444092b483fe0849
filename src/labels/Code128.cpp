/*
 * Encodes a text with libzint and converts its vector drawing into bars measured in modules, so a
 * label can scale them to its own width. A failure at any step gives nothing.
 */
#include "Code128.h"

#include <zint.h>

#include <memory>

namespace Code128
{

std::optional<Code128Bars> encode(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                          &ZBarcode_Delete);
    if (!symbol)
        return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    // UTF-8 in: libzint carries the characters of ISO 8859-1 and refuses any other.
    symbol->input_mode = UNICODE_MODE;
    // No text and no margins, so the vector holds bars alone and its width is the symbol's.
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const QByteArray data = text.toUtf8();
    // Results below ZINT_ERROR are warnings and are accepted.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(),
                                          reinterpret_cast<const unsigned char*>(data.constData()),
                                          int(data.size()), 0) >= ZINT_ERROR)
        return std::nullopt;
    const zint_vector* vector = symbol->vector;
    if (!vector || symbol->width <= 0 || vector->width <= 0)
        return std::nullopt;
    // The vector's units per module, from its whole width.
    const double unit = double(vector->width) / symbol->width;
    Code128Bars bars;
    bars.modules = symbol->width;
    // With a vector width of 136 for 68 modules the unit is 2, so a bar at 22, 4 wide, starts at
    // module 11 and is 2 wide.
    for (const zint_vector_rect* rect = vector->rectangles; rect; rect = rect->next)
        bars.bars << Code128Bars::Bar{rect->x / unit, rect->width / unit};
    return bars;
}

} // namespace Code128
