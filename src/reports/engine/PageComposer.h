// Stacks laid-out bands onto pages: the title on the first page, the column
// header on every page, the page footer at the foot of every page, and a page
// break whenever the next band does not fit; a band is never split.
#pragma once

#include "reports/engine/BandInstance.h"
#include "reports/engine/PageSetup.h"

#include <functional>

namespace kor {

class PageComposer
{
public:
    explicit PageComposer(const PageSetup &setup);

    // Starts page `number`; `headers` are placed first (title, column header).
    void beginPage(int number, const std::vector<BandInstance> &headers);
    // Room left for body bands above the reserved page footer.
    bool fits(const BandInstance &band) const;
    // True while no body band has been placed on this page; a band taller than
    // an empty page is then placed anyway (cut at the footer) so layout ends.
    bool bodyEmpty() const { return m_bodyEmpty; }
    void place(const BandInstance &band);
    void setFooterHeight(double height) { m_footerHeight = height; }
    // Puts the footer at the foot of the page and hands the page over.
    Page finishPage(const BandInstance &footer);

private:
    void append(const BandInstance &band, double top);

    PageSetup m_setup;
    QRectF m_content;
    Page m_page;
    double m_y = 0;
    double m_footerHeight = 0;
    bool m_bodyEmpty = true;
};

} // namespace kor
