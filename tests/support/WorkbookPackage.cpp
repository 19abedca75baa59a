/*
 * Builds small workbook packages in memory and packs them into a zip file, so that a test decides
 * the exact XML a reader gets. A worksheet, written by the test or made from a table of texts, is
 * wrapped by workbookParts with the relationships that lead a reader from the package root to the
 * workbook and on to the sheet. The resulting list goes to writeZip, which reports trouble as a
 * fatal test failure. Nothing is kept between calls.
 */
#include "support/WorkbookPackage.h"

#include <QFile>
#include <gtest/gtest.h>
#include <list>
#include <zip.h>

namespace fixture {

void writeZip(const QString& path, const PackageParts& parts)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    // A list never moves its elements, so the pointers handed to libzip stay good while more parts
    // are added.
    std::list<QByteArray> keep; // libzip reads the data only at zip_close
    for (const auto& [name, data] : parts) {
        keep.push_back(data);
        // The last argument, 0, leaves the buffer with keep: libzip does not free it.
        zip_source_t* source = zip_source_buffer(zip, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        ASSERT_GE(zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

QByteArray xml(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") + body;
}

PackageParts workbookParts(const QByteArray& sheet, const QByteArray& strings, const QByteArray& styles,
                           const QByteArray& workbookPr)
{
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // The same condition decides below whether the part itself is added, so no relationship points
    // to an absent part.
    if (!strings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.isEmpty())
        rels += "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/styles\" Target=\"/xl/styles.xml\"/>";
    rels += "</Relationships>";
    PackageParts parts{
        {QStringLiteral("[Content_Types].xml"),
         xml("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")},
        {QStringLiteral("_rels/.rels"),
         xml("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")},
        {QStringLiteral("xl/workbook.xml"),
         xml("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             + workbookPr + "<sheets><sheet name=\"First\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), xml(rels)},
        {QStringLiteral("xl/worksheets/sheet1.xml"), xml(sheet)},
    };
    if (!strings.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), xml(strings)});
    if (!styles.isEmpty())
        parts.append({QStringLiteral("xl/styles.xml"), xml(styles)});
    return parts;
}

QByteArray inlineStringSheet(const QList<QStringList>& table)
{
    QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (qsizetype r = 0; r < table.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (qsizetype c = 0; c < table[r].size(); ++c) {
            // Later cells still keep their column, as each carries its own reference.
            if (table[r][c].isEmpty())
                continue;
            QByteArray ref;
            // Column letters have no zero digit, hence n - 1: index 25 gives n = 26 and "Z"; index
            // 26 gives n = 27, an "A", then n = 1 and another "A", so "AA".
            for (qsizetype n = c + 1; n > 0; n = (n - 1) / 26)
                ref.prepend(char('A' + (n - 1) % 26));
            // Escaping keeps markup characters in a text from breaking the XML; xml:space keeps
            // its leading and trailing spaces.
            sheet += "<c r=\"" + ref + QByteArray::number(r + 1) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                + table[r][c].toHtmlEscaped().toUtf8() + "</t></is></c>";
        }
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

} // namespace fixture
