#!/usr/bin/env python3
"""Writes the man pages and the bash completion of the installed programs from their own --help texts,
so that both follow every option a command gains.

  cli_docs.py man-cli PROGRAM OUT VERSION        man page of wavesifter-cli and all its commands
                                                 (OUT ending in .gz: compressed)
  cli_docs.py man-workbench PROGRAM OUT VERSION  man page of the workbench
  cli_docs.py bash-cli PROGRAM OUT               bash completion of wavesifter-cli
  cli_docs.py gzip IN OUT.gz                     compresses a file as the man pages are (the changelog)
"""
import gzip
import io
import os
import re
import subprocess
import sys

# Options whose value is a folder rather than a file.
FOLDER_OPTIONS = {"--home"}


def run_help(program, args):
    """The --help text of program (run by its bare name, so the text names no build folder)."""
    folder, name = os.path.split(os.path.abspath(program))
    env = dict(os.environ, PATH=folder + os.pathsep + os.environ.get("PATH", ""))
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    done = subprocess.run([name] + args + ["--help"], env=env, capture_output=True, text=True, check=False)
    if done.returncode != 0 or not done.stdout.strip():
        sys.exit(f"{program} {' '.join(args)} --help failed ({done.returncode}): {done.stderr.strip()}")
    return re.sub(r"^Usage: \S+", "Usage: " + name, done.stdout, flags=re.M)


def parse_help(text):
    """(description lines, usage, {section: [(name, description)]}) of a CLI11 or Qt help text."""
    description, usage, sections, current = [], "", {}, None
    for line in text.splitlines():
        if line.startswith("Usage:"):
            usage = line[len("Usage:"):].strip()
        elif re.match(r"^\S.*:$", line):
            current = line[:-1]
            sections[current] = []
        elif current is None:
            if line.strip():
                description.append(line.strip())
        elif re.match(r"^ {2,4}\S", line):
            parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
            name, desc = parts[0], parts[1] if len(parts) > 1 else ""
            sections[current].append([name, desc])
        elif line.strip() and sections[current]:
            item = sections[current][-1]
            item[1] = (item[1] + " " + line.strip()).strip()
    return description, usage, sections


def option_names(item_name):
    """The option words of an item ("-o,--output TEXT" gives -o and --output, "-h, --help" -h and --help)
    and the values it allows ("TEXT:{tab,space}")."""
    names = []
    for token in item_name.split():
        if token.startswith("-"):
            names += [p for p in token.split(",") if p.startswith("-")]
    choices = re.search(r"\{([^}]*)\}", item_name)
    return names, choices.group(1).split(",") if choices else []


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def man_items(out, items):
    for name, desc in items:
        out.append(".TP")
        out.append("\\fB" + roff(name) + "\\fR")
        if desc:
            out.append(roff(desc))


def man_header(out, program, version, summary):
    out.append(f'.TH {program.upper()} 1 "" "{program} {version}" "User Commands"')
    out.append(".SH NAME")
    out.append(f"{roff(program)} \\- {roff(summary)}")


def man_footer(out, see_also):
    out.append(".SH ENVIRONMENT")
    out.append(".TP")
    out.append("\\fBWAVESIFTER_HOME\\fR")
    out.append(roff("The data root when --home is not given: settings, unit catalogue, projects, pattern "
                    "templates, scratch tables and help documents live below it. Without either, the "
                    "program's folder when it is writable, else $XDG_DATA_HOME/Wavesifter, else "
                    "~/.local/share/Wavesifter."))
    out.append(".SH SEE ALSO")
    out.append(f"\\fB{see_also}\\fR(1)")


def man_cli(program, path, version):
    description, usage, sections = parse_help(run_help(program, []))
    summary = description[0].split(":", 1)[-1].strip() if description else "Wavesifter batch tool"
    out = []
    man_header(out, "wavesifter-cli", version, summary)
    out.append(".SH SYNOPSIS")
    out.append("\\fBwavesifter\\-cli\\fR \\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]")
    out.append(".br")
    out.append("\\fBwavesifter\\-cli\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR")
    out.append(".SH DESCRIPTION")
    out.append(roff("The headless face of the Wavesifter workbench: the analyses of the workbench for "
                    "scripts, one command per analysis. Every command reads and writes the same files as "
                    "the workbench."))
    out.append(".SH OPTIONS")
    man_items(out, sections.get("Options", []))
    out.append(".SH COMMANDS")
    for command, _ in sections.get("Subcommands", []):
        sub_description, sub_usage, sub_sections = parse_help(run_help(program, [command]))
        out.append(f'.SS "{roff(sub_usage)}"')
        out.append(roff(" ".join(sub_description)))
        for title in ("Positionals", "Options"):
            items = [i for i in sub_sections.get(title, []) if not i[0].startswith("-h,")]
            if items:
                out.append(".PP")
                out.append(f"\\fI{'Arguments' if title == 'Positionals' else 'Options'}:\\fR")
                man_items(out, items)
    out.append(".SH EXIT STATUS")
    out.append(roff("0 on success, 1 on any failure (the reason is printed on standard error), 130 when "
                    "cancelled with Ctrl-C, in which case nothing was written."))
    man_footer(out, "wavesifter")
    write(path, "\n".join(out) + "\n")


def man_workbench(program, path, version):
    description, usage, sections = parse_help(run_help(program, []))
    out = []
    man_header(out, "wavesifter", version, description[0].rstrip(".") if description else "Wavesifter workbench")
    out.append(".SH SYNOPSIS")
    out.append("\\fBwavesifter\\fR [\\fIOPTIONS\\fR] [\\fIFILE\\fR]")
    out.append(".SH DESCRIPTION")
    out.append(roff("The Wavesifter workbench. A file named on the command line is opened: a logger data "
                    "file becomes a new single-file project and its signal chart, a logger group (.GRP) a "
                    "multi-file project, a project (.SFP, .MFP) is loaded and a chart file opens in its "
                    "chart window. Only one workbench runs per data root: a second start hands its file to "
                    "the running workbench and ends."))
    out.append(".SH OPTIONS")
    man_items(out, [i for i in sections.get("Options", []) if i[0] != "--help-all"])
    out.append(".SH ARGUMENTS")
    man_items(out, sections.get("Arguments", []))
    man_footer(out, "wavesifter-cli")
    write(path, "\n".join(out) + "\n")


def bash_cli(program, path):
    _, _, sections = parse_help(run_help(program, []))
    commands = [c for c, _ in sections.get("Subcommands", [])]
    cases = []
    for command in commands:
        _, _, sub = parse_help(run_help(program, [command]))
        words, folders, choices = [], [], []
        for item, _ in sub.get("Options", []):
            names, values = option_names(item)
            words += names
            folders += [n for n in names if n in FOLDER_OPTIONS]
            for n in names:
                if values:
                    choices.append(f'{n}) COMPREPLY=($(compgen -W "{" ".join(values)}" -- "$cur")); return ;;')
        opts, folder_opts = " ".join(words), " ".join(folders)
        block = [f"        {command})", f'            opts="{opts}"']
        if folders:
            block.append(f'            folders=" {folder_opts} "')
        if choices:
            block += ['            case "$prev" in'] + ["                " + c for c in choices] + ["            esac"]
        cases.append("\n".join(block + ["            ;;"]))
    script = f"""# bash completion of wavesifter-cli, written from its --help texts when the program is built.
_wavesifter_cli() {{
    local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD-1]}}
    local command="" i opts="" folders=" "
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${{COMP_WORDS[i]}}" in -*) ;; *) command=${{COMP_WORDS[i]}}; break ;; esac
    done
    if [[ -z "$command" ]]; then
        COMPREPLY=($(compgen -W "{' '.join(commands)} --help" -- "$cur"))
        return
    fi
    case "$command" in
{chr(10).join(cases)}
    esac
    if [[ "$folders" == *" $prev "* ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur"))
    elif [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}}
complete -F _wavesifter_cli wavesifter-cli
"""
    write(path, script)


def write(path, text):
    """Writes the file whole; a name ending in .gz is compressed as Debian keeps man pages (best
    compression, no name or time stamp in the header, so every build gives the same bytes)."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    data = text.encode("utf-8")
    if path.endswith(".gz"):
        buffer = io.BytesIO()
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=buffer, mtime=0) as f:
            f.write(data)
        data = buffer.getvalue()
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    mode, program, out = sys.argv[1:4]
    if mode == "man-cli":
        man_cli(program, out, sys.argv[4])
    elif mode == "man-workbench":
        man_workbench(program, out, sys.argv[4])
    elif mode == "bash-cli":
        bash_cli(program, out)
    elif mode == "gzip":
        with open(program, encoding="utf-8") as f:
            write(out, f.read())
    else:
        sys.exit(__doc__)
