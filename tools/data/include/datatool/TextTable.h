#ifndef DATATOOL_TEXTTABLE_H
#define DATATOOL_TEXTTABLE_H

#include <datatool/Description.h>
#include <datatool/TextSetData.h>

namespace datatool
{
/**
 * Reads a UTF-8 table of texts: a header row of a first column (the ids' heading) and one
 * locale code per further column, then one row per text id with its text in each locale.
 * Columns are separated by tabs when the file name ends in ".tsv" or the header holds a tab,
 * else by commas. Comma-separated fields may be quoted ("" for a quote; quoted fields may
 * span lines); tab-separated fields take \n, \t and \\ for a newline, a tab and a backslash.
 * Blank rows are skipped. Ids and locale codes must be unique and not empty, and every row
 * must have one field per column.
 */
TextSetData readTextTable(Description const& description);
} // namespace datatool

#endif
