#include "browser/loader/caches.h"

#include <gtest/gtest.h>

#include "platform/kernel/file.h"
#include "tests/support/scratch_drive.h"

namespace browser {
namespace {

class CacheTest : public testing::Test {
protected:
    www::HTParentAnchor* anchor(const std::string& address) {
        return anchors.emplace_back(std::make_unique<www::HTParentAnchor>(address)).get();
    }

    render::DocPtr cache(www::HTParentAnchor* at, std::string source = {}) {
        render::DocPtr doc = render::NewDoc(at, www::HTAnchor_rawAddress(at));
        caches.AddDocToCache(at, doc, std::move(source));
        return doc;
    }

    std::string file(const std::string& name) {
        std::string path = support::scratchDirectory() + "/" + name;
        support::putFile(path, "bytes");
        return path;
    }

    CacheLimits limits;
    std::vector<std::unique_ptr<www::HTParentAnchor>> anchors;
    Caches caches{[this] { return limits; }};
};

TEST_F(CacheTest, TheLeastRecentlyUsedDocumentMakesRoomAndOneIsAlwaysKept) {
    limits.documents = 2;
    www::HTParentAnchor* a = anchor("http://h/a");
    www::HTParentAnchor* b = anchor("http://h/b");
    www::HTParentAnchor* c = anchor("http://h/c");
    const std::string aSource = file("a.htm");
    const std::weak_ptr<render::Doc> aDoc = cache(a, aSource);
    cache(b);
    ASSERT_TRUE(caches.useDoc(a));
    cache(c);
    EXPECT_TRUE(caches.cachedDoc(a));
    EXPECT_FALSE(caches.cachedDoc(b));
    EXPECT_FALSE(www::HTAnchor_document(b));

    limits.documents = 0;
    cache(b);
    EXPECT_EQ(caches.docCount(), 1);
    EXPECT_TRUE(caches.cachedDoc(b));
    // An evicted Doc goes with its source file, unless something still shows it.
    EXPECT_TRUE(aDoc.expired());
    EXPECT_FALSE(kernel::fileExists(aSource));
}

TEST_F(CacheTest, DroppingAnEntryForAReloadKeepsTheDocThatIsShown) {
    www::HTParentAnchor* a = anchor("http://h/a");
    const render::DocPtr shown = cache(a);
    caches.dropDoc(a);
    EXPECT_FALSE(caches.useDoc(a));
    EXPECT_EQ(shown.use_count(), 1);
}

TEST_F(CacheTest, PicturesInUseAreNeverTrimmed) {
    limits.images = 2;
    std::vector<render::CacheReference> held(3);
    for (int index = 0; index < 3; ++index) {
        caches.GetImageCacheNode(anchor("http://h/" + std::to_string(index) + ".gif"), held[index]);
    }
    EXPECT_EQ(caches.imageCount(), 3);

    held[0].reset();
    held[1].reset();
    render::CacheReference another;
    caches.GetImageCacheNode(anchor("http://h/new.gif"), another);
    EXPECT_EQ(caches.imageCount(), 2);
    EXPECT_FALSE(www::HTAnchor_image(anchors[0].get()));
    EXPECT_TRUE(www::HTAnchor_image(anchors[2].get()));
}

TEST_F(CacheTest, WithoutMemoryCachingTheLastUserTakesTheBitmapButTheFileStays) {
    limits.keepBitmaps = false;
    www::HTParentAnchor* picture = anchor("http://h/p.gif");
    render::CacheReference loading;
    ImageCacheNode* node = caches.GetImageCacheNode(picture, loading);
    const std::string path = file("p.gif");
    caches.withNode(picture, [&](ImageCacheNode* found) {
        found->picture.size = {2, 2};
        found->tempFile = path;
    });
    render::CacheReference first = caches.referenceTo(node);
    render::CacheReference second = first;
    loading.reset();
    first.reset();
    EXPECT_TRUE(caches.withNode(picture, [](ImageCacheNode* found) { return static_cast<bool>(found->picture); }));
    second.reset();
    EXPECT_FALSE(caches.withNode(picture, [](ImageCacheNode* found) { return static_cast<bool>(found->picture); }));
    EXPECT_TRUE(kernel::fileExists(path));

    caches.FlushCaches();
    EXPECT_FALSE(www::HTAnchor_image(picture));
    EXPECT_FALSE(kernel::fileExists(path));
}

}  // namespace
}  // namespace browser
