#!/usr/bin/env python3
"""ludrin-pack manifest against the package manager's own schemas (format 1.10.0).

For each case, writes a synthetic installer whose player carries the case's company and
product version, runs `ludrin-pack manifest` on it, reads the three files back with a YAML
reader (yaml.safe_load) and validates each against its JSON schema, then checks that every
text arrived exactly: a publisher with a colon, a leading `*`, quotes and an accented letter
must come back as written, and a version such as 4.10 must stay a text.

Exits 0 when every case passes, 1 on the first failure, and 77 (skipped) when the schema
folder is absent."""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

SKIPPED = 77
SCHEMAS = {
    "version": "manifest.version.1.10.0.json",
    "defaultLocale": "manifest.defaultLocale.1.10.0.json",
    "installer": "manifest.installer.1.10.0.json",
}

# (publisher, product version, extra options, their expected texts)
CASES = [
    ("Suite Brenvoss", "4.1.0.0", [], {}),
    (
        '*Suite "Brenvoss": Lettori & Co. \u00e8 \\ # \u2028 fine',
        "4.10",
        ["--license", "- [Proprietaria]: {vedi} 'EULA'", "--description", "off", "--locale", "en-US"],
        {"License": "- [Proprietaria]: {vedi} 'EULA'", "ShortDescription": "off"},
    ),
    ("No", "1e3", ["--description", "Lettore\tmultimediale \U0001F3B5"], {}),
]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def expect(what, got, wanted):
    if got != wanted:
        fail("%s: %r instead of %r" % (what, got, wanted))


def check_case(args, schemas, folder, publisher, version, options, texts):
    import jsonschema
    import yaml

    installer = os.path.join(folder, "InstallLudrin.exe")
    subprocess.run([args.fixture, installer, publisher, version], check=True)
    out = os.path.join(folder, "manifest")
    ident = "Brenvoss.Ludrin"
    url = "https://brenvoss.example/ludrin"
    run = subprocess.run(
        [args.tool, "manifest", installer, "--id", ident, "--url", url, "--out", out] + options,
        capture_output=True,
        text=True,
    )
    if run.returncode != 0:
        fail("ludrin-pack manifest ended with %d: %s" % (run.returncode, run.stderr))

    locale = options[options.index("--locale") + 1] if "--locale" in options else "it-IT"
    names = {
        "version": ident + ".yaml",
        "defaultLocale": ident + ".locale." + locale + ".yaml",
        "installer": ident + ".installer.yaml",
    }
    expect("files written", sorted(os.listdir(out)), sorted(names.values()))
    manifests = {}
    for kind, name in names.items():
        with open(os.path.join(out, name), encoding="utf-8") as stream:
            manifests[kind] = yaml.safe_load(stream)
        errors = list(jsonschema.Draft7Validator(schemas[kind]).iter_errors(manifests[kind]))
        if errors:
            fail("%s against %s: %s" % (name, SCHEMAS[kind], "; ".join(e.message for e in errors)))
        expect(name + " ManifestType", manifests[kind]["ManifestType"], kind)
        expect(name + " PackageIdentifier", manifests[kind]["PackageIdentifier"], ident)
        expect(name + " PackageVersion", manifests[kind]["PackageVersion"], version)

    expect("DefaultLocale", manifests["version"]["DefaultLocale"], locale)
    default = manifests["defaultLocale"]
    expect("PackageLocale", default["PackageLocale"], locale)
    expect("Publisher", default["Publisher"], publisher)
    expect("PackageName", default["PackageName"], "Ludrin")
    expect("PackageUrl", default["PackageUrl"], url)
    expect("License", default["License"], texts.get("License", "Proprietaria"))
    description = options[options.index("--description") + 1] if "--description" in options else "Lettore multimediale Ludrin"
    expect("ShortDescription", default["ShortDescription"], description)

    setup = manifests["installer"]
    with open(installer, "rb") as stream:
        digest = hashlib.sha256(stream.read()).hexdigest().upper()
    only = setup["Installers"]
    expect("installers", len(only), 1)
    expect("InstallerSha256", only[0]["InstallerSha256"], digest)
    expect("Architecture", only[0]["Architecture"], "x64")
    expect("InstallerUrl", only[0]["InstallerUrl"], url)
    expect(
        "AppsAndFeaturesEntries",
        only[0]["AppsAndFeaturesEntries"],
        [{"DisplayName": "Ludrin", "Publisher": publisher, "DisplayVersion": version, "ProductCode": "Ludrin"}],
    )
    expect("InstallerType", setup["InstallerType"], "exe")
    expect("Scope", setup["Scope"], "user")
    expect(
        "InstallerSwitches",
        setup["InstallerSwitches"],
        {"Silent": "/base /quiet", "SilentWithProgress": "/base", "Log": '/log="<LOGPATH>"', "Upgrade": "/upgrade"},
    )
    codes = {entry["InstallerReturnCode"]: entry["ReturnResponse"] for entry in setup["ExpectedReturnCodes"]}
    expect("ExpectedReturnCodes", codes, {2: "contactSupport", 3: "invalidParameter", 4: "packageInUse"})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="the built ludrin-pack")
    parser.add_argument("--fixture", required=True, help="the built manifest_fixture_installer")
    parser.add_argument("--schemas", required=True, help="the folder of the manifest schemas")
    args = parser.parse_args()

    if not os.path.isdir(args.schemas):
        print(
            "SKIPPED: no manifest schemas at %s; the schema check needs the package manager's "
            "schemas of format 1.10.0 there (the tool's own tests still ran)" % args.schemas
        )
        return SKIPPED
    try:
        import jsonschema  # noqa: F401
        import yaml  # noqa: F401
    except ImportError as error:
        fail("%s: install Debian's python3-jsonschema and python3-yaml" % error)

    import json

    schemas = {}
    for kind, name in SCHEMAS.items():
        with open(os.path.join(args.schemas, name), encoding="utf-8") as stream:
            schemas[kind] = json.load(stream)
    for number, (publisher, version, options, texts) in enumerate(CASES):
        with tempfile.TemporaryDirectory(prefix="ludrin-manifest-") as folder:
            check_case(args, schemas, folder, publisher, version, options, texts)
        print("case %d: %r, version %r: valid, every text exact" % (number, publisher, version))
    print("manifest schema check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
