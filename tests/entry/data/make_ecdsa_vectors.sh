#!/bin/sh
# Makes secp256k1 ECDSA vectors with the openssl command, a tool independent of the code under test:
# each line is "<public key X||Y> <32-byte digest> <signature r||s>", all hex, and every signature
# is checked by `openssl pkeyutl -verify` before it is written. Keys are made here and thrown away.
#   sh make_ecdsa_vectors.sh > ecdsa_secp256k1_openssl.txt
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Field of INTEGER n of an `openssl asn1parse` dump, as 64 hex digits.
int_field() {
    openssl asn1parse -inform DER -in "$1" | awk '/INTEGER/ { sub(/.*:/, ""); print }' | sed -n "$2p" |
        awk '{ s = $0; while (length(s) < 64) s = "0" s; print s }'
}
i=0
while [ $i -lt 8 ]; do
    openssl ecparam -name secp256k1 -genkey -noout -out "$work/key.pem"
    openssl ec -in "$work/key.pem" -pubout -conv_form uncompressed -outform DER -out "$work/pub.der" 2>/dev/null
    pub=$(tail -c 64 "$work/pub.der" | od -An -v -tx1 | tr -d ' \n')
    head -c 100 /dev/urandom > "$work/msg"
    openssl dgst -sha256 -binary -out "$work/digest" "$work/msg"
    openssl pkeyutl -sign -inkey "$work/key.pem" -in "$work/digest" -out "$work/sig.der"
    openssl pkeyutl -verify -pubin -inkey "$work/pub.der" -keyform DER -in "$work/digest" -sigfile "$work/sig.der" >/dev/null
    r=$(int_field "$work/sig.der" 1)
    s=$(int_field "$work/sig.der" 2)
    digest=$(od -An -v -tx1 "$work/digest" | tr -d ' \n')
    echo "$pub $digest $r$s" | tr a-f A-F
    i=$((i + 1))
done
