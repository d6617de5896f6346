#!/usr/bin/env python3
"""compat/'s state lives in one place, checked on its sources.

The stand-in keeps everything it remembers between calls in the one platform
state (compat/Platform.h: created by the first call that needs it, destroyed
when the platform shuts down). A namespace-scope or function-static variable
that is not constant is state kept somewhere else: this prints each one,
one line each, and exits 1 when there is any outside the short list below of
those that must be process-wide.

Usage: compat_state.py SOURCE_DIR [FOLDER...]   (FOLDER defaults to compat)
"""
import os
import re
import sys

SOURCES = (".cpp", ".h", ".c")

# (file, variable): why it cannot live in the platform state.
EXCEPTIONS = {
    ("compat/Platform.cpp", "state"): "the platform state itself, made on first use",
    ("compat/web/WebPlatform.cpp", "state"): "the same in the browser's stand-in",
    ("compat/MessageBox.cpp", "askingProcess"):
        "read by a pthread_atfork child handler, which takes no argument and runs in the forked child",
}

RAW_STRINGS = re.compile(r'R"([^(\s]*)\((.*?)\)\1"', re.S)
STRINGS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
COMMENTS = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
PREPROCESSOR = re.compile(r"^\s*#[^\n]*(?:\\\n[^\n]*)*", re.M)
NOT_VARIABLES = re.compile(r"^(typedef|using|template|class|struct|union|enum|namespace|static_assert|extern|friend|return|goto|case|default)\b")
CONSTANT = re.compile(r"\b(const|constexpr|constinit)\b")


def clean(text):
    text = RAW_STRINGS.sub(lambda m: '""' + "\n" * m.group(0).count("\n"), text)
    text = COMMENTS.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    text = STRINGS.sub('""', text)
    return PREPROCESSOR.sub("", text)


def without_angles(text):
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r"<[^<>;{}]*>", "", text)
    return text


def initialized_part(statement):
    """The declaration before its initializer (a '=' or '{' outside brackets)."""
    depth = 0
    for index, char in enumerate(statement):
        if char in "([":
            depth += 1
        elif char in ")]":
            depth -= 1
        elif depth == 0 and char == "{":
            return statement[:index]
        elif depth == 0 and char == "=" and statement[index - 1 : index] not in ("=", "!", "<", ">") \
                and statement[index + 1 : index + 2] != "=":
            return statement[:index]
    return statement


def declared_name(statement):
    """The variable a declaration defines, or None when it is not one."""
    statement = " ".join(statement.split())
    if not statement or NOT_VARIABLES.match(statement):
        return None
    head = initialized_part(statement)
    head = without_angles(head).strip()
    if re.search(r"\)\s*(const|noexcept|override|final|\s)*$", head) and "(" in head:
        return None  # a function's declaration
    # A name, or a class's member defined outside it (Class::member).
    match = re.search(r"((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)*$", head)
    if not match or not re.search(r"[\w>*&]\s+[*&]*\s*[\w:]+\s*(\[[^\]]*\]\s*)*$|[*&]\s*[\w:]+\s*(\[[^\]]*\]\s*)*$", head):
        return None
    if CONSTANT.search(head[: match.start()]):
        return None
    return match.group(1)


def variables(text):
    """[(line, name, 'namespace' | 'static')] of the mutable ones: at namespace
    scope, static in a function, or a class's static member."""
    text = clean(text)
    found = []
    # Each open brace's kind: 'namespace' (and extern "C"), 'type', 'function', 'init'.
    stack = []
    statement = ""
    start = 0
    line = 1

    def scope():
        for kind in reversed(stack):
            if kind != "init":
                return kind
        return "namespace"

    for char in text:
        if char == "\n":
            line += 1
        if char == "{":
            opener = " ".join(statement.split())
            if scope() in ("namespace", "type") and not any(k == "init" for k in stack):
                if re.search(r"(^|\s)namespace(\s+[\w:]+)?$", opener) or re.search(r'extern ""$', opener):
                    stack.append("namespace")
                    statement = ""
                    continue
                if re.search(r"\b(struct|class|union|enum)\b[^=()]*$", opener):
                    stack.append("type")
                    statement = ""
                    continue
                if re.search(r"\)[\w\s:&*<>,]*$", without_angles(opener)) and "=" not in opener.split("(")[0]:
                    stack.append("function")
                    statement = ""
                    continue
                stack.append("init")
                statement += char
                continue
            if scope() == "function":
                stack.append("init" if re.search(r"(=|\w)\s*$", opener) and not re.search(r"\b(else|do|try)$|\)$", opener) else "block")
                if stack[-1] == "init":
                    statement += char
                else:
                    statement = ""
                continue
            stack.append("init")
            statement += char
            continue
        if char == "}":
            kind = stack.pop() if stack else "namespace"
            if kind == "init":
                statement += char
            elif kind == "type":
                statement = "TypeDefinedHere "  # a declarator may follow before the ';'
            else:
                statement = ""
            continue
        if char == ";" and (not stack or stack[-1] != "init"):
            where = scope()
            text_of = re.sub(r"^((public|private|protected)\s*:\s*)+", "", " ".join(statement.split()))
            if where == "namespace":
                name = declared_name(text_of)
                if name:
                    found.append((start, name, "namespace"))
            elif where in ("function", "block", "type") and re.match(r"(static|thread_local)\b(?!_)", text_of):
                name = declared_name(re.sub(r"^(static|thread_local)\s+", "", text_of))
                if name:
                    found.append((start, name, "static"))
            statement = ""
            continue
        if not statement.strip():
            start = line
        statement += char
    return found


def main():
    if len(sys.argv) < 2:
        print("usage: compat_state.py SOURCE_DIR [FOLDER...]", file=sys.stderr)
        return 2
    root = sys.argv[1]
    folders = sys.argv[2:] or ["compat"]
    faults = 0
    excused = set()
    for top in folders:
        for folder, _, files in sorted(os.walk(os.path.join(root, top))):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                place = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for line, variable, kind in variables(source.read()):
                        if (place, variable) in EXCEPTIONS:
                            excused.add((place, variable))
                            continue
                        print(f"{place}:{line}: {kind} variable '{variable}' outside the platform state")
                        faults += 1
    # Each exception must still be found: a stale one would hide nothing, and
    # finding them shows the reading of the sources still works.
    for place, variable in sorted(set(EXCEPTIONS) - excused):
        if any(place.startswith(top + "/") for top in folders):
            print(f"{place}: the exception for '{variable}' names no variable any more")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
