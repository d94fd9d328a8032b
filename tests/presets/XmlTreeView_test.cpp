// The C view of a parsed XML text: elements in document order, attributes found ignoring case,
// copies, and texts that are refused.
#include "presets/XmlTreeView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

TEST(XmlTreeView, MirrorsElementsAndAttributes)
{
  // The declaration, the comment and the text "text" do not appear as elements, so Root has only
  // One and Two as children. Single and double quotes are both accepted for attribute values.
  CorvelXmlTree* tree = CorvelXmlTreeParse("<?xml version=\"1.0\" ?><!-- c --><Root A=\"1\" "
                                           "b='two'>text<One/><Two x=\"&lt;\"><Deep/></Two></Root>");
  ASSERT_NE(tree, nullptr);
  const CorvelXmlElement* root = CorvelXmlTreeRoot(tree);
  EXPECT_STREQ(CorvelXmlElementName(root), "Root");
  ASSERT_EQ(CorvelXmlElementAttributeCount(root), 2);
  EXPECT_STREQ(CorvelXmlElementAttributeName(root, 1), "b");
  EXPECT_STREQ(CorvelXmlElementAttributeValue(root, 1), "two");
  // Looking up an attribute ignores case: "a" finds A and "B" finds b. Indexed access still gives
  // names as written.
  EXPECT_STREQ(CorvelXmlElementFindAttribute(root, "a"), "1");
  EXPECT_STREQ(CorvelXmlElementFindAttribute(root, "B"), "two");
  EXPECT_EQ(CorvelXmlElementFindAttribute(root, "c"), nullptr);
  EXPECT_EQ(CorvelXmlElementAttributeName(root, 2), nullptr);
  ASSERT_EQ(CorvelXmlElementChildCount(root), 2);
  EXPECT_STREQ(CorvelXmlElementName(CorvelXmlElementChild(root, 0)), "One");
  const CorvelXmlElement* two = CorvelXmlElementChild(root, 1);
  // The entity in the attribute value comes back decoded.
  EXPECT_STREQ(CorvelXmlElementFindAttribute(two, "X"), "<");
  EXPECT_STREQ(CorvelXmlElementName(CorvelXmlElementChild(two, 0)), "Deep");
  // Child indexes out of range on either side give null.
  EXPECT_EQ(CorvelXmlElementChild(root, 2), nullptr);
  EXPECT_EQ(CorvelXmlElementChild(root, -1), nullptr);

  // The copy is allocated separately from the tree and must be freed with free.
  char* copy = CorvelXmlElementCopyAttribute(root, "A");
  CorvelXmlTreeRelease(tree);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "1") << "a copy outlives its tree";
  std::free(copy);
}

TEST(XmlTreeView, RefusesWhatDoesNotParseAndToleratesNull)
{
  EXPECT_EQ(CorvelXmlTreeParse(nullptr), nullptr);
  // Mismatched closing tags are refused.
  EXPECT_EQ(CorvelXmlTreeParse("<a><b></a>"), nullptr);
  std::string deep;
  // A text of 100000 opening tags that are never closed is refused as well, and the test requires
  // that it returns.
  for (int i = 0; i < 100000; ++i)
    deep += "<a>";
  EXPECT_EQ(CorvelXmlTreeParse(deep.c_str()), nullptr);
  // Release and every accessor accept null: they give null or 0.
  CorvelXmlTreeRelease(nullptr);
  EXPECT_EQ(CorvelXmlTreeRoot(nullptr), nullptr);
  EXPECT_EQ(CorvelXmlElementName(nullptr), nullptr);
  EXPECT_EQ(CorvelXmlElementChildCount(nullptr), 0);
  EXPECT_EQ(CorvelXmlElementCopyAttribute(nullptr, "a"), nullptr);
}

} // namespace
