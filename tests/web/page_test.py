#!/usr/bin/python3
"""The page in a real browser: Debian's headless Chromium, driven through chromedriver.

Serves a copy of the demo library (with its content index and one file whose name looks like
markup) with nemra-web on an ephemeral loopback port, then browses, searches, steps through
matches, searches the documents' text, opens a plain and an archived document, and checks
that a hostile name is shown as text. With --screenshot PATH it also saves the page.

Usage: page_test.py NEMRA-WEB NEMRA-CLI DEMO-DIR [--screenshot PATH]
(with --screenshot only the picture is taken, of the demo library as it is)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

HOSTILE = "<img src=x onerror=window.pwned=1>.doc"
BIG = 30000
ARGS = {}


def wait(driver, condition, timeout=30):
    # The page draws its rows anew as it goes: a row that went stale while the condition read
    # it means only that the condition is looked at again.
    return WebDriverWait(driver, timeout, ignored_exceptions=(StaleElementReferenceException,)
                         ).until(lambda d: condition())


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="nemra-page-")
        library = os.path.join(cls.scratch, "cdrom")
        shutil.copytree(ARGS["demo"], library, ignore=shutil.ignore_patterns("nemra.idx", ".*"))
        catalog = os.path.join(library, "nemra.nm")
        cli = ARGS["cli"]
        # The picture shows the demo library as it is; the tests add to it.
        if "screenshot" not in ARGS:
            with open(os.path.join(library, "Пособия", HOSTILE), "w") as f:
                f.write("x")
            big = os.path.join(library, "Большая")
            os.mkdir(big)
            for i in range(BIG):
                open(os.path.join(big, "doc%05d.doc" % i), "w").close()
            for folder in [".", "Пособия", "Большая"]:
                subprocess.run([cli, "read", catalog, folder], check=True,
                               stdout=subprocess.DEVNULL)
        subprocess.run([cli, "index", catalog], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        env = dict(os.environ, TEMP=os.path.join(cls.scratch, "temp"))
        os.mkdir(env["TEMP"])
        cls.server = subprocess.Popen([ARGS["web"], "--listen", "127.0.0.1:0", catalog],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      text=True, env=env)
        cls.url = cls.server.stdout.readline().strip()
        assert cls.url.startswith("http://127.0.0.1:"), cls.url

        cls.downloads = os.path.join(cls.scratch, "downloads")
        os.mkdir(cls.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--window-size=1000,520", "--lang=ru",
                    "--user-data-dir=" + os.path.join(cls.scratch, "profile")]:
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.add_experimental_option("prefs", {
            "download.default_directory": cls.downloads,
            "download.prompt_for_download": False,
        })
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.terminate()
        cls.server.wait(10)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def open(self, address):
        self.driver.get(self.url.rstrip("/") + address)
        wait(self.driver, lambda: self.driver.title.startswith("Выпуск 1"))

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def rows(self):
        return [r.find_element(By.CSS_SELECTOR, ".name").text
                for r in self.driver.find_elements(By.CSS_SELECTOR, "#list-rows .row")]

    def title(self):
        return self.find("#list-title").text

    def node(self, text):
        for row in self.driver.find_elements(By.CSS_SELECTOR, ".node-row"):
            if row.text == text:
                return row
        return None

    def search(self, text):
        box = self.find("#search-box")
        box.clear()
        box.send_keys(text, Keys.ENTER)

    def search_text(self, text):
        # The box that searches the documents' text is on once the page knows of an index.
        self.open("/")
        box = self.find("#text-box")
        wait(self.driver, lambda: box.is_enabled())
        box.click()
        self.search(text)
        wait(self.driver, lambda: self.title().startswith("Найдено "))

    def test_browses_the_tree_and_the_list(self):
        self.open("/")
        self.assertEqual(self.driver.title, "Выпуск 1 - Библиотека нормативных документов")
        wait(self.driver, lambda: self.node("СНиП") is not None)
        self.node("СНиП").click()
        wait(self.driver, lambda: self.title() == "Строительные нормы и правила")
        self.assertEqual(self.rows(), [])
        # The keyboard: down the tree opens the next folder's files, Tab goes to the list.
        self.driver.find_element(By.ID, "tree").send_keys(Keys.ARROW_RIGHT)
        wait(self.driver, lambda: self.node("Часть 2. Нормы проектирования") is not None)
        self.driver.find_element(By.ID, "tree").send_keys(Keys.ARROW_DOWN)
        wait(self.driver, lambda: len(self.rows()) == 4)
        self.assertEqual(self.rows()[0], "СНиП 2.01.07-85 Нагрузки и воздействия.rar")
        self.assertEqual(self.rows()[3], "СНиП II-26-76 Кровли")  # ".exe" is not shown
        self.assertIn("/folder/", self.driver.current_url)
        self.driver.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "list")
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.assertEqual(self.find(".row.selected .name").text,
                         "СНиП 2.03.01-84 (Бетонные конструкции).rar")
        # A shared link opens the same view.
        link = self.driver.current_url
        self.open("/")
        self.driver.get(link)
        wait(self.driver, lambda: len(self.rows()) == 4)

    def test_searches_steps_and_keeps_a_history(self):
        self.open("/")
        self.search("снип")
        wait(self.driver, lambda: self.title() == "Найдено 7 из 30013")
        self.assertEqual(len(self.rows()), 7)
        self.assertIn("/?q=", self.driver.current_url)
        self.search("СНИП")
        wait(self.driver, lambda: self.title() == "Найдено 7 из 30013")
        options = self.driver.find_elements(By.CSS_SELECTOR, "#search-history option")
        self.assertEqual([o.get_attribute("value") for o in options], ["снип"])
        # Too short: the window's message, and nothing searched.
        self.search(" ab ")
        wait(self.driver, lambda: self.find("#message").is_displayed())
        self.assertEqual(self.find("#message-text").text,
                         "Попробуйте поискать что-нибудь более разумное")
        self.find("#message-ok").click()
        # Shift+F7 steps through the matches in catalog order, in the tree and the list.
        box = self.find("#search-box")
        box.clear()
        box.send_keys("кровли")
        box.send_keys(Keys.SHIFT, Keys.F7)
        wait(self.driver, lambda: "/file/" in self.driver.current_url)
        self.assertEqual(self.find(".row.selected .name").text, "СНиП II-26-76 Кровли")
        self.assertEqual(self.find(".node-row.selected").text, "Часть 2. Нормы проектирования")
        self.driver.switch_to.active_element.send_keys(Keys.SHIFT, Keys.F7)
        wait(self.driver, lambda: self.find("#message").is_displayed())
        self.assertIn("Нет документов, соответствующих запросу.", self.find("#message-text").text)

    def test_searches_the_documents_text_with_snippets(self):
        self.search_text("нагрузка")
        self.assertTrue(self.find("#snippet-title").is_displayed())
        bold = self.driver.find_elements(By.CSS_SELECTOR, ".col-snippet b")
        self.assertTrue(bold)
        self.assertTrue(all(b.get_attribute("textContent").lower().startswith("нагрузк")
                            for b in bold))

    def test_shows_the_selected_documents_text_with_its_marks(self):
        self.search_text("нагрузка")
        self.find("#list").click()
        self.driver.switch_to.active_element.send_keys(Keys.HOME, Keys.F3)
        line = self.find("#doc-text-line")
        wait(self.driver, lambda: line.text.startswith("1 из "))
        marks = self.driver.find_elements(By.CSS_SELECTOR, "#doc-text-body mark")
        self.assertEqual(line.text, "1 из %d" % len(marks))
        self.assertTrue(all(m.get_attribute("textContent").lower().startswith("нагрузк")
                            for m in marks))
        # Plain text: the document's text holds no element but the marks.
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#doc-text-body :not(mark)"),
                         [])
        # F4 and Shift+F4 step through the marks and stop at the first.
        self.driver.switch_to.active_element.send_keys(Keys.F4)
        wait(self.driver, lambda: line.text.startswith("2 из "))
        self.driver.switch_to.active_element.send_keys(Keys.SHIFT, Keys.F4)
        self.driver.switch_to.active_element.send_keys(Keys.SHIFT, Keys.F4)
        wait(self.driver, lambda: line.text.startswith("1 из "))
        self.driver.switch_to.active_element.send_keys(Keys.F3)
        wait(self.driver, lambda: not self.find("#doc-text").is_displayed())

    def test_opens_a_plain_and_an_archived_document(self):
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        self.open("/folder/" + "%D0%9F%D0%BE%D1%81%D0%BE%D0%B1%D0%B8%D1%8F/")
        wait(self.driver, lambda: len(self.rows()) == 4)
        main = self.driver.current_window_handle
        # The PDF opens in the browser's own viewer, in a tab of its own.
        self.double_click("Огнестойкость строительных конструкций.pdf")
        self.switch_to_new_tab(main)
        wait(self.driver, lambda: self.driver.current_url.endswith(".pdf"))
        self.assertIn("/doc/", self.driver.current_url)
        self.driver.close()
        self.driver.switch_to.window(main)
        # An archive of several documents offers their list; the one chosen arrives unpacked,
        # under its own name, and leaves nothing behind on the server.
        self.double_click("Пособие по проектированию оснований.rar")
        self.switch_to_new_tab(main)
        wait(self.driver, lambda: self.driver.find_elements(By.CSS_SELECTOR, ".links a"))
        links = self.driver.find_elements(By.CSS_SELECTOR, ".links a")
        self.assertGreater(len(links), 1)
        [a for a in links if a.text.lower().endswith(".doc")][0].click()
        wait(self.driver, lambda: "Пособие по проектированию оснований.DOC" in self.downloaded(),
             timeout=30)
        # The server removes the unpacked entry once it has sent it, which may be just after the
        # browser has it.
        wait(self.driver, lambda: os.listdir(os.path.join(self.scratch, "temp")) == [])
        for handle in self.driver.window_handles:
            if handle != main:
                self.driver.switch_to.window(handle)
                self.driver.close()
        self.driver.switch_to.window(main)

    def double_click(self, name):
        row = [r for r in self.driver.find_elements(By.CSS_SELECTOR, "#list-rows .row")
               if r.find_element(By.CSS_SELECTOR, ".name").text == name][0]
        ActionChains(self.driver).double_click(row).perform()

    def switch_to_new_tab(self, main):
        wait(self.driver, lambda: len(self.driver.window_handles) > 1)
        self.driver.switch_to.window([h for h in self.driver.window_handles if h != main][0])

    def downloaded(self):
        return [n for n in os.listdir(self.downloads) if not n.endswith(".crdownload")]

    def test_shows_a_hostile_name_as_text(self):
        self.open("/folder/" + "%D0%9F%D0%BE%D1%81%D0%BE%D0%B1%D0%B8%D1%8F/")
        wait(self.driver, lambda: HOSTILE in self.rows())
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#list img"), [])
        self.assertIsNone(self.driver.execute_script("return window.pwned"))

    def test_complexes_and_a_phone_width(self):
        self.open("/")
        self.find("#complexes-box").click()
        wait(self.driver, lambda: self.node("1 Строительные нормы и правила") is not None)
        self.node("1 Строительные нормы и правила").find_element(By.CSS_SELECTOR,
                                                                 ".toggle").click()
        wait(self.driver, lambda: self.node("102 Кровли и изоляция") is not None)
        self.assertFalse(self.find("#search-button").is_enabled())
        self.node("102 Кровли и изоляция").click()
        wait(self.driver, lambda: self.title() == "Комплекс 102")
        self.assertEqual(self.rows(), ["СНиП II-26-76 Кровли"])
        self.find("#complexes-box").click()
        wait(self.driver, lambda: self.node("СНиП") is not None)
        # On a phone the list goes under the tree.
        self.driver.set_window_size(400, 800)
        try:
            tree = self.find("#tree").rect
            listing = self.find("#list").rect
            self.assertGreaterEqual(listing["y"], tree["y"] + tree["height"] - 1)
        finally:
            self.driver.set_window_size(1000, 520)

    def test_draws_only_the_rows_in_view_of_a_big_folder(self):
        self.open("/folder/" + "%D0%91%D0%BE%D0%BB%D1%8C%D1%88%D0%B0%D1%8F/")
        wait(self.driver, lambda: self.rows()[:1] == ["doc00000.doc"])
        self.assertLess(len(self.rows()), 100)
        height = self.driver.execute_script(
            "return document.getElementById('list-rows').offsetHeight")
        self.assertEqual(height, BIG * 20)
        self.find("#list").click()
        self.driver.switch_to.active_element.send_keys(Keys.END)
        wait(self.driver, lambda: self.find(".row.selected .name").text == "doc%05d.doc" % (BIG - 1))
        self.assertLess(len(self.rows()), 100)

    def test_zz_screenshot(self):
        if "screenshot" not in ARGS:
            self.skipTest("no --screenshot")
        self.open("/")
        self.search("снип")
        wait(self.driver, lambda: self.title() == "Найдено 7 из 12")
        self.find("#list").click()
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        time.sleep(0.3)
        self.driver.save_screenshot(ARGS["screenshot"])


if __name__ == "__main__":
    argv = sys.argv[1:]
    if "--screenshot" in argv:
        at = argv.index("--screenshot")
        ARGS["screenshot"] = argv[at + 1]
        del argv[at:at + 2]
    ARGS["web"], ARGS["cli"], ARGS["demo"] = argv[:3]
    rest = argv[3:] + (["-k", "screenshot"] if "screenshot" in ARGS else [])
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
