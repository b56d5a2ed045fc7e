/*
 * Builds one page at a time by moving a cursor, m_y, down the content area as bands are added. The
 * caller sets the footer height before asking fits(), then goes through beginPage(), fits() and
 * place() per band, and finishPage(). place() does not check for room itself.
 */
#include "reports/engine/PageComposer.h"

namespace kor {

PageComposer::PageComposer(const PageSetup &setup) : m_setup(setup), m_content(setup.contentRect()) {}

void PageComposer::beginPage(int number, const std::vector<BandInstance> &headers)
{
    m_page = Page{};
    m_page.number = number;
    m_page.paper = m_setup.paper();
    m_page.orientation = m_setup.orientation;
    m_page.paperSize = m_setup.paperSize();
    m_page.margins = m_setup.margins;
    m_page.textPitch = m_setup.textPitch;
    m_y = m_content.top();
    for (const BandInstance &band : headers)
        append(band, m_y), m_y += band.height;
    m_bodyEmpty = true;
}

bool PageComposer::fits(const BandInstance &band) const
{
    // The tolerance absorbs rounding in the summed heights. On upright Letter with 24-unit margins
    // the content ends at 1032, so a 20-unit footer lets bands reach 1012.
    return m_y + band.height <= m_content.bottom() - m_footerHeight + 1e-6;
}

void PageComposer::place(const BandInstance &band)
{
    append(band, m_y);
    m_y += band.height;
    m_bodyEmpty = false;
}

Page PageComposer::finishPage(const BandInstance &footer)
{
    append(footer, m_content.bottom() - footer.height);
    // The page is moved out, so beginPage() must run before more bands are added.
    return std::move(m_page);
}

void PageComposer::append(const BandInstance &band, double top)
{
    const QPointF offset(m_content.left(), top);
    for (const TextRun &run : band.texts) {
        TextRun placed = run;
        placed.rect.translate(offset);
        m_page.texts.push_back(std::move(placed));
    }
    for (const RuleRun &rule : band.rules)
        m_page.rules.push_back({rule.rect.translated(offset)});
}

} // namespace kor
