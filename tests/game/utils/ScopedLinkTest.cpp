// A lent link is set while its holder lives and null once it goes.
#include "utils/ScopedLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scoped_link_test {

struct Lender {
    std::string name;
};

struct Borrower {
    void lend(Lender* lender)
    {
        link = lender;
        seen.push_back(lender != nullptr ? lender->name : "none");
    }
    Lender* link = nullptr;
    std::vector<std::string> seen;
};

TEST(ScopedLink, TheLinkLastsAsLongAsItsHolder)
{
    Borrower borrower;
    Lender lender{"screen"};
    {
        vdl::utils::ScopedLink<Lender> link([&](Lender* l) { borrower.lend(l); }, lender);
        EXPECT_EQ(borrower.link, &lender);
    }
    EXPECT_EQ(borrower.link, nullptr);
    EXPECT_EQ(borrower.seen, (std::vector<std::string>{"screen", "none"}));
}

} // namespace scoped_link_test
