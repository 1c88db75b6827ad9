#ifndef DATATOOL_COMPOSITESETDATA_H
#define DATATOOL_COMPOSITESETDATA_H

#include <datatool/ContainerWriter.h>
#include <string>
#include <vector>

namespace datatool
{
/** A sheet sprite placed with its pivot at (x, y) from the composite's origin. */
struct CompositePart
{
    std::string sprite;
    int x = 0;
    int y = 0;
    int line = 0;
};

/** A record that version 2 files carry and readers skip. */
struct CompositeExtra
{
    std::string text;
    int first = 0;
    int second = 0;
};

struct Composite
{
    std::string name;
    std::vector<CompositePart> parts;
    /** Written by version 2 only. */
    std::vector<CompositeExtra> extras;
    int line = 0;
};

/** The composites of one COMP set. */
struct CompositeSetData
{
    std::vector<Composite> composites;

    /** Appends one COMP chunk of version 1 or 2. */
    void writeChunk(ContainerWriter& out, int version) const;
    /** A container file with one COMP chunk. */
    std::vector<char> file(int version = 1) const;
};
} // namespace datatool

#endif
