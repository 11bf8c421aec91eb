// A lent link is set while its holder lives and empty once it goes.
#include "utils/ScopedLink.h"

#include <gtest/gtest.h>

#include <functional>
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

// A camera that calls back whoever handed it a callback, as long as it has one.
struct Notifier {
    void setMoved(std::function<void()> moved)
    {
        m_moved = std::move(moved);
        ++sets;
    }
    void move()
    {
        if (m_moved)
            m_moved();
    }
    bool hasCallback() const { return static_cast<bool>(m_moved); }
    int sets = 0;

private:
    std::function<void()> m_moved;
};

TEST(ScopedLink, ACallbackIsHandedOverWhileHeldAndTakenBackOnce)
{
    Notifier camera;
    int moves = 0;
    {
        vdl::utils::ScopedCallback<void()> link([&](std::function<void()> f) { camera.setMoved(std::move(f)); },
            [&] { ++moves; });
        camera.move();
        camera.move();
        EXPECT_EQ(moves, 2);
    }
    EXPECT_FALSE(camera.hasCallback());
    camera.move();
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(camera.sets, 2); // handed over, then taken back: nothing else
}

// A screen whose link is declared after its lender and its borrower: while either of them goes,
// the borrower no longer reaches the lender.
struct Screen {
    struct Part {
        Notifier* camera = nullptr;
        bool* reachedWhileGoing = nullptr;
        ~Part()
        {
            if (camera != nullptr)
                *reachedWhileGoing = camera->hasCallback();
        }
    };
    Notifier camera;
    Part part;
    int moves = 0;
    vdl::utils::ScopedCallback<void()> link{[this](std::function<void()> f) { camera.setMoved(std::move(f)); },
        [this] { ++moves; }};
};

TEST(ScopedLink, AMemberLinkDeclaredLastIsUndoneBeforeTheMembersItJoins)
{
    bool reachedWhileGoing = true;
    {
        Screen screen;
        screen.part.camera = &screen.camera;
        screen.part.reachedWhileGoing = &reachedWhileGoing;
        screen.camera.move();
        EXPECT_EQ(screen.moves, 1);
    }
    EXPECT_FALSE(reachedWhileGoing);
}

} // namespace scoped_link_test
