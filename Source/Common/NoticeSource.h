#pragma once

#include <QString>
#include <array>

namespace Tandrel {

// The notices the progress notice popup lists: up to five fixed-size slots
// of zero-terminated Latin-1 texts and one "more" link. Nothing fills it
// yet; an empty source is valid and lists nothing.
class NoticeSource {
public:
    static constexpr int kMaxNotices = 5;

    struct Notice {
        std::array<char, 20> category{};
        std::array<char, 200> title{};
        std::array<char, 20> date{};
        std::array<char, 200> link{};
    };

    int count = 0;  // 0 to kMaxNotices
    std::array<Notice, kMaxNotices> notices{};
    QString moreLink;
};

}  // namespace Tandrel
