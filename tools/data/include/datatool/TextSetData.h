#ifndef DATATOOL_TEXTSETDATA_H
#define DATATOOL_TEXTSETDATA_H

#include <datatool/ContainerWriter.h>
#include <string>
#include <vector>

namespace datatool
{
/** Localised texts: per locale, one text for every id, in id order. */
struct TextSetData
{
    std::vector<std::string> locales;
    std::vector<std::string> ids;
    /** texts[k][i]: the text of ids[i] in locales[k]. */
    std::vector<std::vector<std::string>> texts;

    /** Appends a TEXT chunk (version 1) holding LDAT, LIDS and one TXGP per locale. */
    void writeChunk(ContainerWriter& out) const;
    /** A container file with one TEXT chunk. */
    std::vector<char> file() const;
    /** The older form without the container (at most 127 locales). */
    std::vector<char> headerlessFile() const;

private:
    void check(std::size_t maxLocales) const;
};
} // namespace datatool

#endif
