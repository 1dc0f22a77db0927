#!/usr/bin/env python3
"""The dead-function finder reads names out of sources with comments and
literals taken away; what a literal holds must not hide the code after it."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import dead_functions  # noqa: E402


class StripCommentsAndStrings(unittest.TestCase):
    CASES = [
        # (source, what is left, why the row is here)
        ('a("https://x"); foo();', 'a(""); foo();', "// inside a string is no comment"),
        ("char q = '\"'; bar();", "char q = ''; bar();", "a quote character opens no string"),
        ("x = 1'000'000; baz(); // c\nqux();", "x = 1'000'000; baz(); \nqux();", "digit separators"),
        ('s = R"(a "// b)"; after(); /* c */ d();', 's = R""; after();   d();', "raw string"),
        ('s = R"x(a )" b)x"; after();', 's = R""; after();', "raw string with a delimiter"),
        ("c = '\\''; e();", "c = ''; e();", "escaped quote in a character literal"),
        ('s = "a\\"b // c"; f();', 's = ""; f();', "escaped quote in a string"),
        ("/* x \"y */ g(); // \"z\nh();", "  g(); \nh();", "quotes inside comments"),
    ]

    def test_cases(self):
        for source, left, why in self.CASES:
            with self.subTest(why):
                self.assertEqual(dead_functions.strip_comments_and_strings(source), left)

    def test_names_after_a_url_are_counted(self):
        text = 'open("https://quenloft.com"); used_after_url();'
        self.assertIn("used_after_url", dead_functions.strip_comments_and_strings(text))


if __name__ == "__main__":
    unittest.main()
